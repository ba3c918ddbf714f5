#!/usr/bin/env bash
# Installs every Debian package Gridrun needs to build, run and test (Debian 12). Needs root or sudo.
# With "web": also what the browser build and its test need (emscripten, Chromium, Node's npm) and
# a deb-src line for bookworm, from which the browser build's libraries are built.
# With "images": also ImageMagick, which lays out the pictures of the docs' scripts.
set -euo pipefail
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-ttf-dev libbox2d-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core
  xvfb xauth
  clang libclang-rt-14-dev
)
update=false
if [ "${1:-}" = images ]; then
  packages+=(imagemagick)
fi
if [ "${1:-}" = web ]; then
  packages+=(emscripten chromium python3)
  # Node may come from elsewhere with its own npm; Debian's npm is only needed without one.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  # The source lines mirror the machine's own Debian ones (Debian 12 keeps them in debian.sources,
  # older set-ups in sources.list), whichever archive they name.
  if ! grep -rqs "^Types:.*deb-src\|^deb-src" /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/gridrun-debian-src.sources >/dev/null
    fi
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
        "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/gridrun-debian-src.list >/dev/null
    fi
    update=true
  fi
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ] && [ "$update" = false ]; then
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
