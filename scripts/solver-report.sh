#!/usr/bin/env bash
# Runs the level solver on every level of the build order (or the levels named) and writes what it
# finds: one JSON report per level in docs/levels/solver/ and the page docs/levels/solver-report.md.
#
#   bash scripts/solver-report.sh [--budget SECONDS] [--jobs N] [LEVEL...]
#
# The budget is per level (default 120 s); jobs default to every core. Re-run it after changing or
# adding a level: the page is rebuilt from every report in docs/levels/solver/.
set -euo pipefail
cd "$(dirname "$0")/.."
budget=120
jobs=$(nproc 2>/dev/null || echo 2)
levels=()
while [ $# -gt 0 ]; do
  case "$1" in
    --budget) budget="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -*) echo "solver-report: unknown option $1" >&2; exit 2 ;;
    *) levels+=("$1"); shift ;;
  esac
done

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDRUN_BENCH=OFF > /dev/null
cmake --build build/release -j"$jobs" --target gridrun-solve
solve=build/release/gridrun-solve

if [ ${#levels[@]} -eq 0 ]; then
  mapfile -t levels < <("$solve" --list-levels)
fi
mkdir -p docs/levels/solver
for level in "${levels[@]}"; do
  "$solve" "$level" --budget "$budget" --jobs "$jobs" --out "docs/levels/solver/$level.json"
done

# The page lists the levels in build order; reports of levels no longer built are left out.
reports=()
while read -r level; do
  [ -f "docs/levels/solver/$level.json" ] && reports+=("docs/levels/solver/$level.json")
done < <("$solve" --list-levels)
"$solve" --page "${reports[@]}" > docs/levels/solver-report.md
echo "solver-report: wrote docs/levels/solver-report.md (${#reports[@]} levels)"
