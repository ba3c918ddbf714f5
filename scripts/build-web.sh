#!/usr/bin/env bash
# Builds Gridrun for the browser into build/web/: index.html, gridrun.js, gridrun.wasm, gridrun.data
# (the game's data, without the level solutions), the web manifest, icons and the service worker.
# Installs what it needs first (Debian 12: emscripten, and a deb-src line to fetch the libraries'
# sources). See docs/web.md for serving it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh web
export NODE_PATH=/usr/share/nodejs
jobs=${GRIDRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}

deps=build/web-deps
GRIDRUN_JOBS=$jobs bash scripts/web/build-deps.sh "$root/$deps"

emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRIDRUN_BENCH=OFF \
  -DGRIDRUN_WEB_DEPS="$root/$deps" >build/web-cmake.log 2>&1 || { cat build/web-cmake.log >&2; exit 1; }
cmake --build build/web-cmake -j"$jobs" --target gridrun

python3 web/assemble.py build/web-cmake build/web
echo "build-web: the game is in build/web/ (serve it: python3 -m http.server -b 127.0.0.1 -d build/web 8000)"
