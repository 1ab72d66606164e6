#!/usr/bin/env bash
# Builds the game for 64-bit Windows, in one command:
#   scripts/cross/windows.sh
# 1. installs the cross compilers and Wine from Debian (scripts/packages-windows.txt);
# 2. builds the libraries from Debian's source packages into the machine's cache folder
#    (~/.cache/buzzabout/cross/windows/prefix, see scripts/cross/sources.sh): zlib,
#    libpng, libjpeg-turbo, FreeType, HarfBuzz (static), SDL2, SDL2_image, SDL2_mixer, SDL2_ttf
#    (DLLs), then nettle (static, for the data check's SHA-256), each configured as Debian configures it for Linux where that shows in a picture
#    (JPEG through libjpeg-turbo, PNG through libpng, text shaped by HarfBuzz). Each library is
#    built once per source version, recipe and toolchain (a stamp file), so a second run, or
#    another clone on the same machine, takes seconds;
# 3. cross-builds buzzabout.exe, buzzabout-script.exe and the platform tests (platform_tests.exe,
#    with GoogleTest from Debian's googletest source) in build/cross/windows/game, with the data
#    the Linux build forged (BUZZ_PREBUILT_DATA, else the Linux build in build/ is made).
# BUZZ_CROSS_DIR moves build/cross, BUZZ_CROSS_CACHE the cache; BUZZ_BUILD_DIR names the Linux
# build; BUZZ_JOBS sets the number of parallel jobs (every core by default).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../configure.sh"
source "$root/scripts/cross/sources.sh"
win="$cross_root/windows"
prefix="$cross_cache/windows/prefix"
work="$cross_cache/windows/work"
toolchain="$root/cmake/toolchains/windows-x86_64.cmake"
export BUZZ_WINDOWS_PREFIX="$prefix"

step_start=0
step() { step_start=$(date +%s); echo "== windows: $*" >&2; }
step_done() { echo "   ($(($(date +%s) - step_start)) s)" >&2; }

step "Debian packages"
bash "$root/scripts/install-deps.sh" game tests windows
step_done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# cmake_lib NAME SOURCE-DIR [CMAKE ARGS...]: configures, builds and installs one library.
cmake_lib() {
  local name=$1 src=$2
  shift 2
  rm -rf "${work:?}/$name"
  cmake -S "$src" -B "$work/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "$@" \
    > "$work/$name.configure.log" 2>&1 || { tail -n 30 "$work/$name.configure.log" >&2; return 1; }
  cmake --build "$work/$name" -j"$jobs" > "$work/$name.build.log" 2>&1 ||
    { tail -n 30 "$work/$name.build.log" >&2; return 1; }
  cmake --install "$work/$name" > "$work/$name.install.log" 2>&1
}

lib_zlib() {
  # Only the static library (Debian's source has no Windows resource file for the DLL).
  rm -rf "${work:?}/zlib"
  cmake -S "$1" -B "$work/zlib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" \
    > "$work/zlib.configure.log" 2>&1 || { tail -n 30 "$work/zlib.configure.log" >&2; return 1; }
  cmake --build "$work/zlib" -j"$jobs" --target zlibstatic > "$work/zlib.build.log" 2>&1 ||
    { tail -n 30 "$work/zlib.build.log" >&2; return 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/zlib/libzlibstatic.a" "$prefix/lib/libz.a"
  cp "$1/zlib.h" "$work/zlib/zconf.h" "$prefix/include/"
}
lib_libpng1_6() {
  cmake_lib libpng "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}
lib_libjpeg_turbo() {
  cmake_lib libjpeg-turbo "$1" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}
lib_freetype() {
  # As Debian's: with zlib and PNG, without HarfBuzz (it is built on top), BZip2 or Brotli.
  cmake_lib freetype "$1" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
lib_harfbuzz() {
  cmake_lib harfbuzz "$1" -DBUILD_SHARED_LIBS=OFF -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_TESTS=OFF
}
lib_libsdl2() {
  cmake_lib sdl2 "$1" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF
}
lib_libsdl2_image() {
  # Pictures decoded as on Linux: libpng and libjpeg-turbo (stb_image's JPEG gives other pixels).
  cmake_lib sdl2-image "$1" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}
lib_libsdl2_mixer() {
  # WAV and Ogg Vorbis (stb_vorbis, inside SDL2_mixer); the game plays nothing else.
  cmake_lib sdl2-mixer "$1" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_CMD=OFF
}
lib_libsdl2_ttf() {
  # Text shaped by HarfBuzz, as Debian's Linux SDL2_ttf does.
  cmake_lib sdl2-ttf "$1" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DCMAKE_C_STANDARD_LIBRARIES="$prefix/lib/libpng16.a $prefix/lib/libz.a -Wl,-Bstatic -lstdc++ -Wl,-Bdynamic"
  # (the static FreeType and HarfBuzz need libpng, zlib and a little of the C++ run-time, which
  # CMake's FindFreetype and SDL2_ttf's Findharfbuzz do not name)
}

# In build order; each library's stamp holds its source version, its recipe, the toolchain
# file and the stamps before it, so that a change anywhere rebuilds it and what comes after.
libs=(zlib libpng1.6 libjpeg-turbo freetype harfbuzz libsdl2 libsdl2-image libsdl2-mixer
  libsdl2-ttf)
cross_lock windows
mkdir -p "$prefix/.stamps" "$work"
chain=$( (cat "$toolchain"; x86_64-w64-mingw32-g++-posix --version | head -n 1) |
  sha256sum | cut -c1-16)
for lib in "${libs[@]}"; do
  recipe="lib_$(echo "$lib" | tr '.-' '__')"
  src=$(cross_source "$lib")
  version=$(basename "$(ls "$src"/.fetched-* | head -n 1)")
  chain=$(printf '%s\n%s\n%s\n' "$chain" "$version" "$(declare -f "$recipe" cmake_lib)" |
    sha256sum | cut -c1-16)
  stamp="$prefix/.stamps/$lib"
  if [ "$(cat "$stamp" 2>/dev/null)" = "$chain" ]; then
    continue
  fi
  step "$lib (${version#.fetched-})"
  rm -f "$stamp"
  "$recipe" "$src"
  echo "$chain" > "$stamp"
  step_done
done
# GoogleTest, for the platform tests that run under Wine: Debian's googletest package is its
# source (/usr/src/googletest).
lib_googletest() {
  cmake_lib googletest "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
}
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
chain=$(printf '%s\n%s\n%s\n' "$chain" "$gtest_version" "$(declare -f lib_googletest cmake_lib)" |
  sha256sum | cut -c1-16)
if [ "$(cat "$prefix/.stamps/googletest" 2>/dev/null)" != "$chain" ]; then
  step "googletest ($gtest_version)"
  lib_googletest /usr/src/googletest
  echo "$chain" > "$prefix/.stamps/googletest"
  step_done
fi
# nettle, for the data check's SHA-256 (static; C only, as the browser's: no m4 for its
# assembler). Last in the chain, so that adding it rebuilt nothing before it.
lib_nettle() {
  local cc=x86_64-w64-mingw32-gcc-posix
  command -v ccache >/dev/null && cc="ccache $cc"
  rm -rf "${work:?}/nettle"
  mkdir -p "$work/nettle"
  cp -a "$1/." "$work/nettle/"
  # Debian's source has a configure and aclocal.m4 newer than config.h.in: its stamp is made
  # newer, or make would run autoheader (not installed) for the headers' install.
  touch "$work/nettle/stamp-h.in" "$work/nettle/config.h.in"
  (cd "$work/nettle" &&
    ./configure --host=x86_64-w64-mingw32 CC="$cc" --prefix="$prefix" --enable-static \
      --disable-shared --disable-assembler --disable-openssl --disable-documentation \
      --disable-public-key --disable-fat > "$work/nettle.configure.log" 2>&1 ||
      { tail -n 30 "$work/nettle.configure.log" >&2; exit 1; }
    { make -j"$jobs" libnettle.a nettle.pc && make install-headers install-static install-pkgconfig; } \
      > "$work/nettle.build.log" 2>&1 || { tail -n 30 "$work/nettle.build.log" >&2; exit 1; })
}
nettle_src=$(cross_source nettle)
nettle_version=$(basename "$(ls "$nettle_src"/.fetched-* | head -n 1)")
chain=$(printf '%s\n%s\n%s\n' "$chain" "$nettle_version" "$(declare -f lib_nettle)" |
  sha256sum | cut -c1-16)
if [ "$(cat "$prefix/.stamps/nettle" 2>/dev/null)" != "$chain" ]; then
  step "nettle (${nettle_version#.fetched-})"
  rm -f "$prefix/.stamps/nettle"
  lib_nettle "$nettle_src"
  echo "$chain" > "$prefix/.stamps/nettle"
  step_done
fi
echo "$chain" > "$prefix/.stamps/all"
# zlib's pkg-config file, which libpng's names (zlib's own build would write it only with its
# DLL).
cat > "$prefix/lib/pkgconfig/zlib.pc" <<PC
prefix=$prefix
Name: zlib
Description: zlib compression library
Version: $(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$prefix/include/zlib.h")
Libs: -L\${prefix}/lib -lz
Cflags: -I\${prefix}/include
PC
# The driver's JSON library is headers only: Debian's copy, seen from the prefix.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
cross_unlock windows

# The Linux build's data: the forge runs on this machine only.
data="${BUZZ_PREBUILT_DATA:-}"
if [ -z "$data" ]; then
  step "the Linux build (its forged data)"
  linux="${BUZZ_BUILD_DIR:-$root/build}"
  if [ ! -f "$linux/CMakeCache.txt" ]; then
    buzz_configure dev "$linux"
  fi
  cmake --build "$linux" -j"$jobs" --target forge_data
  data="$linux/data"
  step_done
fi

# The `windows` preset: -O2 as the Linux build (RelWithDebInfo), since g++ 12 at -O3 warns
# wrongly of overlapping copies in string concatenations, and warnings are errors here.
step "buzzabout.exe, buzzabout-script.exe and platform_tests.exe"
game="$win/game"
mkdir -p "$win"
buzz_configure windows "$game" -DBUZZ_PREBUILT_DATA="$data" > "$win/game.configure.log" 2>&1 ||
  { tail -n 30 "$win/game.configure.log" >&2; exit 1; }
cmake --build "$game" -j"$jobs"
step_done
echo "windows: $game/src/main/buzzabout.exe, $game/tools/script/buzzabout-script.exe" >&2
