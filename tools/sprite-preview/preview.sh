#!/usr/bin/env bash
# Renders every sprite of data/sprites onto one contact sheet PNG, to look at the art.
#   tools/sprite-preview/preview.sh [OUT.png] [SCALE] [FILTER]
# OUT defaults to sprites.png in the current folder, SCALE to 4; FILTER is a comma list of words,
# and only sheets whose name contains one of them are drawn (e.g. "player,coin").
# The build folder is taken from GRIDRUN_BUILD_DIR (default: build/ at the top of the repository).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${GRIDRUN_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:-sprites.png}")"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" --target test_sprites
GRIDRUN_SPRITE_SHEET="$out" GRIDRUN_SPRITE_SCALE="${2:-4}" GRIDRUN_SPRITE_FILTER="${3:-}" \
  "$build/test_sprites" --gtest_filter='SpritePreview.*' --gtest_brief=1
