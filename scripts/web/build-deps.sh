#!/usr/bin/env bash
# Builds the libraries the browser build links (SDL2, FreeType, SDL2_ttf, Box2D, nlohmann-json) from
# Debian's own sources with emscripten, into the prefix given as $1. Debian's emscripten cannot
# download its ports, so nothing here comes from anywhere but the Debian archive.
#
# The built prefix is kept in a cache keyed by this script, the source package versions and the
# compiler, so a second run takes seconds; without the cache (a fresh machine, GRIDRUN_WEB_CACHE=off)
# everything is built from the sources.
set -euo pipefail
prefix=$1
jobs=${GRIDRUN_JOBS:-$(nproc 2>/dev/null || echo 2)}
packages=(libsdl2 freetype libsdl2-ttf box2d nlohmann-json3)
here=$(cd "$(dirname "$0")" && pwd)

# The key: what apt would download (names carry the versions), this script and the compiler.
uris=$(cd /tmp && apt-get source --print-uris "${packages[@]}" 2>/dev/null | grep -o "'[^']*'" | sed "s|.*/||" | sort)
if [ -z "$uris" ]; then
  echo "build-deps: apt-get source finds no sources; is a deb-src line for bookworm configured?" >&2
  exit 1
fi
key=$( { echo "$uris"; cat "$here/build-deps.sh"; emcc --version | sed -n 1p; } | sha256sum | cut -c1-16)
cache_root=${GRIDRUN_WEB_CACHE:-$HOME/.cache/gridrun/web-deps}
if [ "$cache_root" != off ] && [ -f "$cache_root/$key/.complete" ]; then
  rm -rf "$prefix"
  mkdir -p "$(dirname "$prefix")"
  cp -a "$cache_root/$key" "$prefix"
  echo "build-deps: web libraries from the cache ($cache_root/$key)"
  exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/gridrun-web-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"
cd "$work"
apt-get source --download-only "${packages[@]}" >/dev/null 2>apt-source.log || { cat apt-source.log >&2; exit 1; }
# The upstream tarballs are enough: none of Debian's patches matter for a static browser build.
for orig in *.orig.tar.*; do
  case $orig in *-ft2demos* | *-ft2docs* | *.asc) continue ;; esac
  tar -xf "$orig"
done

# One library: configure with emcmake, build, install into the prefix; the log is shown on failure.
build() {
  local name=$1 src=$2
  shift 2
  if ! { emcmake cmake -S "$src" -B "build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "build-$name" -j"$jobs" && cmake --install "build-$name"; } >"$name.log" 2>&1; then
    echo "build-deps: $name failed; its log:" >&2
    tail -n 60 "$name.log" >&2
    return 1
  fi
  echo "build-deps: $name built"
}

export NODE_PATH=/usr/share/nodejs
# SDL2 takes the longest: it starts first and the small ones build beside it.
build sdl2 SDL2-* -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF &
sdl=$!
build freetype freetype-* -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BROTLI=ON &
ft=$!
build box2d box2d-* -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &
b2=$!
build json json-* -DJSON_BuildTests=OFF -DJSON_Install=ON &
js=$!
wait $b2
wait $js
wait $ft
wait $sdl
build sdl2-ttf SDL2_ttf-* -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF

touch "$prefix/.complete"
if [ "$cache_root" != off ]; then
  mkdir -p "$cache_root"
  rm -rf "$cache_root/$key.tmp"
  cp -a "$prefix" "$cache_root/$key.tmp"
  rm -rf "$cache_root/$key"
  mv "$cache_root/$key.tmp" "$cache_root/$key"
fi
