#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UBSan, and runs each one for
# SECONDS (default 600), seeded from the shipped data and the regression corpus in fuzz/corpus/.
#   bash scripts/fuzz.sh [SECONDS]
# Exits 1 naming the first target that found a fault; its input is kept in build/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
case "$seconds" in '' | *[!0-9]*) echo "fuzz: SECONDS must be a whole number, not '$seconds'" >&2; exit 2 ;; esac
bash scripts/install-deps.sh

targets=(fuzz_prefs fuzz_replay fuzz_clip fuzz_animation fuzz_sprite fuzz_scene fuzz_build_order fuzz_build_code)
cores=$(nproc 2>/dev/null || echo 2)
# A clang compile of the sanitized engine takes about a gigabyte; never start more than memory holds.
jobs=$cores
mem_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo "$jobs")
if [ "$mem_gib" -lt "$jobs" ]; then jobs=$(( mem_gib > 1 ? mem_gib : 1 )); fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DGRIDRUN_FUZZ=ON -DGRIDRUN_BENCH=OFF >/dev/null
cmake --build build/fuzz -j"$jobs" --target "${targets[@]}" -- -l"$cores"

# Seeds: the shipped files each loader reads. Targets that serve two kinds of file take a first
# byte that picks the kind (even: sound or scene, odd: music or template).
seeds=build/fuzz/seeds
rm -rf "$seeds"
for t in "${targets[@]}"; do mkdir -p "$seeds/$t" "build/fuzz/work/$t"; done
mkdir -p build/fuzz/crashes
copy_all() { local dest=$1; shift; local f; for f in "$@"; do [ -f "$f" ] && cp "$f" "$dest/"; done; return 0; }
with_kind() {  # with_kind BYTE DEST FILES...: each file prefixed with the kind byte
  local byte=$1 dest=$2; shift 2; local f
  for f in "$@"; do
    [ -f "$f" ] || continue
    { printf "\\$(printf '%03o' "$byte")"; cat "$f"; } >"$dest/$byte-$(basename "$f")"
  done
}
copy_all "$seeds/fuzz_replay" data/solutions/*.json
copy_all "$seeds/fuzz_animation" data/animations/*.json
copy_all "$seeds/fuzz_sprite" data/sprites/*.sprite
copy_all "$seeds/fuzz_build_order" data/build-order.json
with_kind 0 "$seeds/fuzz_clip" data/sounds/*.json
with_kind 1 "$seeds/fuzz_clip" data/music/*.json
with_kind 0 "$seeds/fuzz_scene" data/scenes/*.json
with_kind 1 "$seeds/fuzz_scene" data/templates/*.json
# Build codes: the ones the docs show, as pasted text (mode byte 0).
n=0
for code in $(grep -ohE '\b[A-Za-z0-9_]+:[0-9A-Z]{4}(-[0-9A-Z]{1,4})*' docs/build-codes.md | sort -u); do
  n=$((n + 1))
  { printf '\000'; printf '%s' "$code"; } >"$seeds/fuzz_build_code/code-$n"
done

run_target() {
  local t=$1 log=build/fuzz/work/$1.log
  local corpus=()
  [ -d "fuzz/corpus/$t" ] && corpus=("fuzz/corpus/$t")
  if build/fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=262144 \
       -artifact_prefix="build/fuzz/crashes/$t-" -print_final_stats=1 \
       "build/fuzz/work/$t" "$seeds/$t" "${corpus[@]}" >"$log" 2>&1; then
    local runs
    runs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz: $t ran ${runs:-?} inputs in ${seconds}s, no fault"
  else
    grep -E "ERROR|SUMMARY|Test unit written|deadly signal" "$log" >&2 || tail -20 "$log" >&2
    echo "fuzz: $t found a fault; its input is in build/fuzz/crashes/ (log: $log)" >&2
    return 1
  fi
}

# The targets run side by side, as many at once as there are cores.
failed=0
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$cores" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
