#!/usr/bin/env bash
# Builds Gridrun and runs the whole test suite twice, a normal build and one with AddressSanitizer
# and UndefinedBehaviorSanitizer, then a short fuzz pass. Installs what it needs first (Debian 12).

# Builds Gridrun and runs the whole test suite: a normal build, then the same suite with
# AddressSanitizer and UndefinedBehaviorSanitizer, then the browser build played by touch in
# Chromium (web/test). The browser build (scripts/build-web.sh) runs beside the native ones.
# Installs what it needs first (Debian 12). GRIDRUN_WEB=0 leaves the browser out.
set -euo pipefail
cd "$(dirname "$0")/.."
web=${GRIDRUN_WEB:-1}
if [ "$web" = 1 ]; then bash scripts/install-deps.sh web; else bash scripts/install-deps.sh; fi
# One compiler of the sanitizer build takes up to a gigabyte: never start more than the memory
# holds, and let ninja hold back new jobs while the machine is already busy.
jobs=$(nproc 2>/dev/null || echo 2)
mem_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo 2>/dev/null || echo "$jobs")
if [ "$mem_gib" -lt "$jobs" ]; then jobs=$(( mem_gib > 1 ? mem_gib : 1 )); fi
build() { cmake --build "$1" -j"$jobs" -- -l"$(nproc 2>/dev/null || echo 2)"; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

web_pid=
if [ "$web" = 1 ]; then
  mkdir -p build
  GRIDRUN_JOBS=$jobs bash scripts/build-web.sh >build/web-build.log 2>&1 &
  web_pid=$!
fi

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDRUN_BENCH=OFF
build build/release
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGRIDRUN_SANITIZE=ON -DGRIDRUN_BENCH=OFF
build build/sanitize
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# A short pass of every loader's fuzz target (clang, AddressSanitizer, UBSan): docs/reliability.md.
bash scripts/fuzz.sh 20

if [ -n "$web_pid" ]; then
  if ! wait "$web_pid"; then
    echo "the browser build failed; its log:" >&2
    tail -n 80 build/web-build.log >&2
    exit 1
  fi
  npm install --prefix web/test --no-audit --no-fund --loglevel=error
  node web/test/browser-test.mjs build/web
fi
