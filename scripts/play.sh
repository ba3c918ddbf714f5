#!/usr/bin/env bash
# Builds Gridrun and starts the game in a window. Installs what it needs first (Debian 12).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$(nproc 2>/dev/null || echo 2)" --target gridrun
exec build/release/gridrun "$@"
