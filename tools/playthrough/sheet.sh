#!/usr/bin/env bash
# Lays out one picture of each level a play-through left, in level order, as one contact sheet.
#   tools/playthrough/sheet.sh DIR KIND OUT.png [COLUMNS] [TILE_WIDTH]
# KIND is the picture's name after the level: build, flag, complete, hint. DIR is a play-through's
# output folder (e.g. build/playthrough/1200x540). Needs ImageMagick's montage.
set -euo pipefail
dir="$1"; kind="$2"; out="$3"; columns="${4:-4}"; width="${5:-400}"
command -v montage >/dev/null || { echo "sheet.sh: montage is missing (apt-get install imagemagick)" >&2; exit 2; }
pictures=()
for location in Desert City; do
  for n in $(seq 1 12); do
    f="$dir/$location$n-$kind.png"
    [ -f "$f" ] || f="$dir/$location$n-end.png"
    [ -f "$f" ] && pictures+=("$f")
  done
done
[ ${#pictures[@]} -gt 0 ] || { echo "sheet.sh: no $kind pictures in $dir" >&2; exit 2; }
# Pixel art: scaled by whole pixels' worth of sampling, never smoothed.
montage "${pictures[@]}" -filter point -resize "${width}x" -tile "${columns}x" -geometry +4+4 \
  -background '#1b1523' -strip -define png:compression-level=9 "$out"
echo "$out: ${#pictures[@]} pictures"
