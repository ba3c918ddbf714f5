#!/usr/bin/env bash
# Plays levels in the game's real window under Xvfb, from the main menu, by mouse; see README.md.
#   tools/playthrough/play.sh [--size WxH] [--out DIR] LEVEL...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
size=1200x540
out="$root/build/playthrough"
levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --size) size="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    -h|--help) sed -n 2,3p "$0"; exit 0 ;;
    *) levels+=("$1"); shift ;;
  esac
done
[ ${#levels[@]} -gt 0 ] || { echo "usage: $0 [--size WxH] [--out DIR] LEVEL..." >&2; exit 2; }
for tool in xvfb-run xdotool python3; do
  command -v "$tool" >/dev/null || { echo "play.sh: $tool is missing (see $here/README.md)" >&2; exit 2; }
done
gridrun="${GRIDRUN:-$root/build/release/gridrun}"
[ -x "$gridrun" ] || { echo "play.sh: no game at $gridrun (build it, or set GRIDRUN)" >&2; exit 2; }
mkdir -p "$out/$size"
status=0
for level in "${levels[@]}"; do
  # One X server a level: nothing of one run (a held button, a window) reaches the next.
  xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" \
    python3 "$here/drive.py" "$level" --size "$size" --out "$out/$size" \
      --gridrun "$gridrun" --data "$root/data" || status=1
done
exit $status
