#!/usr/bin/env bash
# Shows the game as players with colour-blindness see it, and the hazard outlines off and on.
#   tools/colour-vision/simulate.sh [OUT_DIR]     (default docs/images)
# Writes, into OUT_DIR:
#   colour-vision-normal.png, colour-vision-deuteranopia.png, colour-vision-protanopia.png,
#   colour-vision-tritanopia.png: one contact sheet per vision, the hazard and build sprites on top,
#     then build stages and runs of a few levels with the outlines on;
#   hazard-outlines.png: the same levels with the outlines off (left) and on (right).
# The simulation is tests/sprites/ColourVision.h (Machado, Oliveira and Fernandes 2009, severity
# 1.0); the levels are drawn by the game's own headless runner, from their solution replays.
# Builds what it needs in GRIDRUN_BUILD_DIR (default build/release); installs ImageMagick (Debian
# 12) for the layout.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
out="$(realpath -m "${1:-docs/images}")"
build="${GRIDRUN_BUILD_DIR:-build/release}"

bash scripts/install-deps.sh images
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDRUN_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target gridrun test_sprites >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The sprites a player must tell apart: hazards, then build kinds.
GRIDRUN_SPRITE_SHEET="$work/sprites.png" GRIDRUN_SPRITE_SCALE=4 \
  GRIDRUN_SPRITE_FILTER="spikes,saw,bullet,laser_shot,light_wall,slope,jumper,portal,booster,gravity_platform" \
  "$build/test_sprites" --gtest_filter='SpritePreview.*' --gtest_brief=1 >/dev/null

for outline in 0 1; do
  printf '{"format": "gridrun-prefs", "ints": {"HazardOutline": %s}}\n' "$outline" >"$work/prefs$outline.json"
done
# level, moment in the build stage (all placed, before the start), moment of the run
shots=("Desert12 2.4 9.0" "City12 2.8 7.0" "City5 1.8 4.5")
pictures=("$work/sprites.png")
for shot in "${shots[@]}"; do
  read -r level built running <<<"$shot"
  for at in "$built" "$running"; do
    for outline in 0 1; do
      cp "$work/prefs$outline.json" "$work/run.json"
      "$build/gridrun" --headless --data data --replay "data/solutions/$level.json" --prefs "$work/run.json" \
        --screenshot "$work/$level-$at-$outline.png" --at "$at" --size 1200x540 >/dev/null
    done
    pictures+=("$work/$level-$at-1.png")
  done
done

list=$(IFS=,; echo "${pictures[*]}")
GRIDRUN_CVD_PICTURES="$list" GRIDRUN_CVD_OUT="$work" \
  "$build/test_sprites" --gtest_filter='ColourVision.SimulatedPictures' --gtest_brief=1 >/dev/null

mkdir -p "$out"
for vision in normal deuteranopia protanopia tritanopia; do
  tiles=()
  for p in "${pictures[@]}"; do
    name=$(basename "$p" .png)
    if [ "$vision" = normal ]; then tiles+=("$p"); else tiles+=("$work/$name-$vision.png"); fi
  done
  montage "${tiles[@]:1}" -tile 2x -geometry 600x270+4+4 -background '#2a2833' "$work/shots-$vision.png"
  # The sprites at their own zoom above the screens, the vision's name on top.
  convert -background '#2a2833' -fill white -pointsize 28 label:"$vision" "${tiles[0]}" "$work/shots-$vision.png" \
    -gravity center -append -depth 8 "$out/colour-vision-$vision.png"
done

pairs=()
for shot in "${shots[@]}"; do
  read -r level built running <<<"$shot"
  for at in "$built" "$running"; do pairs+=("$work/$level-$at-0.png" "$work/$level-$at-1.png"); done
done
montage "${pairs[@]}" -tile 2x -geometry 600x270+4+4 -background '#2a2833' -depth 8 "$out/hazard-outlines.png"
echo "wrote $out/colour-vision-{normal,deuteranopia,protanopia,tritanopia}.png and $out/hazard-outlines.png"
