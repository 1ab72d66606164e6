#!/usr/bin/env bash
# The game for the browser, in one command:
#   scripts/cross/web.sh [deps|game|site|driver|all]  (all when nothing is named)
# deps: installs Debian's emscripten and the test's Chromium (scripts/packages-web.txt), then
#       builds SDL2 (static, no threads), zlib, libpng, libjpeg-turbo, SDL2_image, SDL2_mixer
#       (stb_vorbis), FreeType, HarfBuzz, SDL2_ttf and nettle's SHA-256 from Debian's source
#       packages into the machine's cache folder (~/.cache/buzzabout/cross/web/prefix, see
#       scripts/cross/sources.sh). Each library is built once per source version, recipe and
#       Emscripten version, and again when a library before it was (a chain of stamps in the
#       prefix), so a second run, or another clone on the same machine, takes seconds. The
#       driver's JSON library, header-only, is Debian's nlohmann-json copied into the prefix.
# game: the game itself, with the native build's data (build/cross/web/game).
# site: the static site folder build/cross/web/site (index.html, favicon.png, buzzabout.js, .wasm,
#       .data, and the sharp pictures' buzzabout-2x.data with its loader buzzabout-2x.js).
# driver: the scenario driver for Node.js, from the same build folder as the game
#       (build/cross/web/game/tools/script/buzzabout-script.js, one file with its WebAssembly
#       inside; `node buzzabout-script.js --data build/data ...` reads the host's files).
#       Not part of `all`: scripts/test-node.sh builds it for its test.
# Every step says what it does and how long it took. BUZZ_JOBS sets the number of parallel jobs
# (every core by default).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../configure.sh"
export BUZZ_CROSS_DIR="${BUZZ_CROSS_DIR:-$root/build/cross}"
source "$root/scripts/cross/sources.sh"
web="$BUZZ_CROSS_DIR/web"
prefix="$cross_cache/web/prefix"
# Our changes to a library's sources, applied by its recipe (scripts/cross/patches/NAME-*.patch;
# a changed patch rebuilds the library and those after it).
patches="$root/scripts/cross/patches"
work="$cross_cache/web/libs"
# Debian's emscripten keeps its prebuilt system libraries in a frozen cache: EM_CACHE stays as
# it is. Its optimiser runs on Node and needs Debian's Node modules even when another Node is
# first on PATH.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

step() {
  local started=$SECONDS
  "$@"
  printf 'web: %-28s %4d s\n' "$1" $((SECONDS - started)) >&2
}

# Builds library $1 from Debian's source package $2 with the recipe function build_$1, unless
# the prefix holds it from the same chain: the Emscripten version, the common options, and for
# this library and every one before it, its source version and recipe. So a rebuilt SDL2 rebuilds
# SDL2_image and the rest after it.
chain=""
library() {
  local name=$1 package=$2 dir stamp
  dir=$(cross_source "$package")
  chain=$(printf '%s\n%s\n%s\n%s\n' "$chain" "$(basename "$dir")" \
    "$(declare -f "build_$name" cmake_build)" "$(cat "$patches/$name-"*.patch 2>/dev/null)" |
    sha256sum | cut -c1-16)
  stamp="$prefix/stamps/$name"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(basename "$dir") $chain" ]; then
    return 0
  fi
  local started=$SECONDS
  echo "web: building $name from Debian's $(basename "$dir") (log: $work/$name.log)" >&2
  rm -rf "${work:?}/$name" "$stamp"
  mkdir -p "$work/$name" "$prefix/stamps"
  # A subshell of its own, so that the recipe stops at its first failing command.
  local status=0
  set +e
  (set -e && "build_$name" "$dir" "$work/$name") >"$work/$name.log" 2>&1
  status=$?
  set -e
  if [ "$status" -ne 0 ]; then
    echo "web: building $name failed; the last lines of $work/$name.log:" >&2
    tail -n 30 "$work/$name.log" >&2
    return 1
  fi
  echo "$(basename "$dir") $chain" >"$stamp"
  printf 'web: %-28s %4d s (%s)\n' "built $name" $((SECONDS - started)) "$(basename "$dir")" >&2
}

cmake_common=(-G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
              -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
              -DBUILD_SHARED_LIBS=OFF)

cmake_build() {  # source folder, build folder, options...
  local src=$1 out=$2
  shift 2
  emcmake cmake -S "$src" -B "$out" "${cmake_common[@]}" "$@"
  cmake --build "$out" -j"$jobs"
  cmake --install "$out"
}

# With WebAssembly's SIMD, and our loop for a picture's own alpha blended onto the game's surface
# (the software renderer's most frequent work on the page: four pixels at a time, to the bits of
# SDL's C loop; tests/web/blend_check.c). The sources are copied before they are patched.
build_sdl2() {
  cp -a "$1" "$2/src"
  local patch
  for patch in "$patches"/sdl2-*.patch; do
    patch -d "$2/src" -p1 --quiet <"$patch"
  done
  cmake_build "$2/src" "$2/build" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DCMAKE_C_FLAGS=-msimd128
}

# Emscripten's prebuilt cache has no zlib: libpng's comes from Debian's sources too.
# (Its own configure script: the CMake file wants the Windows resources Debian's source drops.)
build_zlib() {
  cp -a "$1/." "$2/"
  cd "$2"
  CHOST=wasm32 emconfigure ./configure --static --prefix="$prefix"
  emmake make -j"$jobs" libz.a
  emmake make install-libs-only install-headers 2>/dev/null || emmake make install
}

build_libpng() {
  cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_TOOLS=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DSKIP_INSTALL_EXECUTABLES=ON
}

# CMake cannot read a type's size out of a WebAssembly object: the sizes are given.
build_jpeg() {
  cmake_build "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

# The same decoders as Debian's SDL2_image on Linux (libpng, libjpeg-turbo), so that the
# pictures decode to the same pixels.
build_sdl2_image() {
  cmake_build "$1" "$2" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

build_sdl2_mixer() {
  cmake_build "$1" "$2" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF
}

# With the prefix's zlib: without it FreeType compiles in a copy of its own, whose symbols clash
# with libpng's zlib at the link.
build_freetype() {
  cmake_build "$1" "$2" -DFT_REQUIRE_ZLIB=TRUE -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=TRUE -DFT_DISABLE_PNG=TRUE \
    -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
}

# Text shaped by HarfBuzz, as Debian's Linux SDL2_ttf does: without it some labels sit a pixel
# or two apart from the desktop's.
build_harfbuzz() {
  cmake_build "$1" "$2" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
}

build_sdl2_ttf() {
  cmake_build "$1" "$2" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -Dfreetype_DIR="$prefix/lib/cmake/freetype"
}

# nettle's SHA-256 alone (no assembler, no other algorithm): configure writes config.h, then
# only the objects SHA-256 needs are compiled into libnettle-sha256.a.
build_nettle() {
  local src=$1 out=$2
  cp -a "$src/." "$out/"
  cd "$out"
  emconfigure ./configure --host=wasm32-unknown-emscripten --disable-assembler \
    --disable-shared --disable-openssl --disable-documentation --disable-public-key \
    --disable-fat --prefix="$prefix"
  local objects=(sha256.o sha256-compress-n.o write-be32.o)
  [ -f sha256-compress-n.c ] || objects=(sha256.o sha256-compress.o write-be32.o)
  emmake make "${objects[@]}"
  mkdir -p "$prefix/include/nettle" "$prefix/lib"
  emar rcs "$prefix/lib/libnettle-sha256.a" "${objects[@]}"
  cp sha2.h nettle-types.h "$prefix/include/nettle/"
}

# The driver's JSON library is header-only: Debian's headers and CMake package, copied as they are
# (its CMake package finds its headers relative to itself, so in the prefix it names the prefix's).
copy_nlohmann() {
  local version stamp="$prefix/stamps/nlohmann-json"
  version=$(dpkg-query -W -f '${Version}' nlohmann-json3-dev)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    return 0
  fi
  mkdir -p "$prefix/include" "$prefix/share/cmake" "$prefix/stamps"
  rm -rf "$prefix/include/nlohmann" "$prefix/share/cmake/nlohmann_json"
  cp -a /usr/include/nlohmann "$prefix/include/"
  cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  echo "$version" >"$stamp"
}

# nettle's SHA-256 alone has no pkg-config file: the script writes it (the game finds nettle through
# pkg-config, and SDL and its libraries through the CMake packages their builds install).
write_pc_files() {
  local pc="$prefix/lib/pkgconfig"
  mkdir -p "$pc"
  cat >"$pc/nettle.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: nettle
Description: nettle's SHA-256 (static, for the browser)
Version: 0
Libs: -L\${libdir} -lnettle-sha256
Cflags: -I\${includedir}
PC
}

deps() {
  bash "$root/scripts/install-deps.sh" web
  cross_lock web
  chain=$(printf '%s\n%s\n' "$(emcc --version | head -n 1)" "${cmake_common[*]}" |
    sha256sum | cut -c1-16)
  library sdl2 libsdl2
  library zlib zlib
  library libpng libpng1.6
  library jpeg libjpeg-turbo
  library sdl2_image libsdl2-image
  library sdl2_mixer libsdl2-mixer
  library freetype freetype
  library harfbuzz harfbuzz
  library sdl2_ttf libsdl2-ttf
  library nettle nettle
  write_pc_files
  copy_nlohmann
  cross_unlock
}

# The native build makes the game's data (the forge runs on this machine); the browser build
# packs that folder.
native_data() {
  local native="${BUZZ_BUILD_DIR:-$root/build}"
  if [ ! -f "$native/CMakeCache.txt" ]; then
    bash "$root/scripts/install-deps.sh" game >&2
    buzz_configure dev "$native" >&2
  fi
  cmake --build "$native" --target forge_data -j"$jobs" >&2
  echo "$native/data"
}

# The game's build folder, which builds the driver too: the same objects, libraries and data.
configure() {
  local data
  data=$(native_data)
  echo "web: the build folder (the \`web\` preset, with the data of $data)" >&2
  (cd "$root" && PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    emcmake cmake --preset web -B "$web/game" -DBUZZ_PREBUILT_DATA="$data" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUZZ_DRIVER=ON)
}

game() {
  configure
  cmake --build "$web/game" --target buzzabout -j"$jobs"
}

driver() {
  configure
  cmake --build "$web/game" --target buzzabout-script -j"$jobs"
  echo "web: the driver is $web/game/tools/script/buzzabout-script.js (run it with node)" >&2
}

site() {
  local out="$web/site" built="$web/game/src/main"
  rm -rf "$out"
  mkdir -p "$out"
  cp "$built/buzzabout.js" "$built/buzzabout.wasm" "$built/buzzabout.data" "$out/"
  # The sharp pictures' package, which the page fetches only for a large canvas drawn by WebGL.
  cp "$built/buzzabout-2x.data" "$built/buzzabout-2x.js" "$out/"
  cp "$root/web/index.html" "$out/index.html"
  # The page's icon: the forge's, from the data the game was built with.
  cp "${BUZZ_BUILD_DIR:-$root/build}/data/icons/hicolor/32x32/apps/buzzabout.png" "$out/favicon.png"
  echo "web: the site is $out (serve it: python3 -m http.server -d $out -b 127.0.0.1 8000)" >&2
}

what="${1:-all}"
case "$what" in
  deps) step deps ;;
  game) step game ;;
  site) step site ;;
  driver) step driver ;;
  all)
    step deps
    step game
    step site
    ;;
  *)
    echo "usage: web.sh [deps|game|site|driver|all]" >&2
    exit 2
    ;;
esac
