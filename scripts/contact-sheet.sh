#!/usr/bin/env bash
# Draws the build stage of every level in the build order, as a 20:9 phone shows it before the
# first tap, and lays them out on one sheet: docs/images/levels-contact-sheet.png (or the path
# given). A level's hint page is closed first, so the sheet shows the level, not the hint.
# Builds the game if needed; installs ImageMagick (Debian 12) for the layout.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/images/levels-contact-sheet.png}

bash scripts/install-deps.sh images
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDRUN_BENCH=OFF >/dev/null
cmake --build build/release -j"$jobs" --target gridrun >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level scenes are named after their location and number ("Desert1", "City12"); the build order
# lists them in the order a player meets them.
levels=$(grep -oE '"[A-Za-z]+[1-9][0-9]?"' data/build-order.json | tr -d '"')
tiles=()
for level in $levels; do
  close=""
  if grep -q '"type": "Tutorial"' "data/scenes/$level.json"; then
    close='{"at": 0.3, "call": "Tutorial.CloseTutorial"},'
  fi
  cat >"$work/$level.json" <<EOF
{ "scene": "$level", "steps": [ $close {"at": 2.0, "expect": {"scene": "$level"}} ] }
EOF
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/release/gridrun --headless --data data \
    --replay "$work/$level.json" --screenshot "$work/$level.png" --at 1.9 --size 1200x540
  tiles+=(-label "$level" "$work/$level.png")
done

montage "${tiles[@]}" -tile 3x -geometry 600x270+6+6 -pointsize 22 -background '#2b1d2e' -fill white -depth 8 "$out"
echo "wrote $out ($(echo "$levels" | wc -w) levels)"
