#!/usr/bin/env bash
# Packs the Windows build (scripts/cross/windows.sh, run first when its programs are missing)
# into build/cross/windows/buzzabout-VERSION-windows-x86_64.zip: one folder holding
# buzzabout.exe, the SDL DLLs, data\ with its MANIFEST, README.txt for players and licences\.
# The folder is also left unzipped beside the zip (build/cross/windows/dist/).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../configure.sh"
source "$root/scripts/cross/sources.sh"
win="$cross_root/windows"
prefix="$cross_cache/windows/prefix"  # the libraries scripts/cross/windows.sh built
game="$win/game"
if [ ! -f "$game/src/main/buzzabout.exe" ]; then
  bash "$root/scripts/cross/windows.sh"
fi
version=$(buzz_value BUZZ_VERSION)
name="buzzabout-$version-windows-x86_64"
dist="$win/dist"
folder="$dist/$name"
rm -rf "$dist"
mkdir -p "$folder/licences"

# The game and its data, as CMake installs them on Windows (data\ beside the .exe).
cmake --install "$game" --prefix "$folder" >/dev/null
for dll in SDL2 SDL2_image SDL2_mixer SDL2_ttf; do
  cp "$prefix/bin/$dll.dll" "$folder/"
done
# libstdc++ brings in the threads of mingw-w64 (winpthreads) as a DLL even when asked for the
# static one: it ships beside the game (its licence is mingw-w64's).
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$folder/"
x86_64-w64-mingw32-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll

# Nothing may need a DLL that is neither shipped nor part of Windows.
system_dlls='^(kernel32|user32|gdi32|winmm|imm32|ole32|oleaut32|version|advapi32|setupapi|shell32|bcrypt|msvcrt|uuid|cfgmgr32|api-ms-win-.*)\.dll$'
for binary in "$folder"/*.exe "$folder"/*.dll; do
  for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
    lower=$(echo "$dll" | tr 'A-Z' 'a-z')
    if [ ! -f "$folder/$dll" ] && ! [[ $lower =~ $system_dlls ]]; then
      echo "pack-windows: $(basename "$binary") needs $dll, which is neither shipped nor Windows'" >&2
      exit 1
    fi
  done
done

# Licences: the game's, the font's (in data\fonts\ too), and those of every library inside the
# .exe and the DLLs, from their Debian source packages.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" > "$2"; }
crlf "$root/LICENSE" "$folder/licences/buzzabout.txt"
crlf "$folder/data/fonts/OFL.txt" "$folder/licences/font-comfortaa-OFL.txt"
for package in libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz libpng1.6 \
  libjpeg-turbo zlib nettle; do
  crlf "$(cross_source "$package" 2>/dev/null)/debian/copyright" "$folder/licences/$package.txt"
done
# The compiler's run-time inside every program: libgcc and libstdc++ (GCC run-time library
# exception), winpthreads and the mingw-w64 start-up code.
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/gcc-runtime.txt"
crlf /usr/share/doc/mingw-w64-common/copyright "$folder/licences/mingw-w64.txt"

sed -e "s/@VERSION@/$version/g" "$root/packaging/windows/README.txt.in" > "$folder/README.tmp"
crlf "$folder/README.tmp" "$folder/README.txt"
rm "$folder/README.tmp"

zip_file="$win/$name.zip"
rm -f "$zip_file"
# Every file carries the time SOURCE_DATE_EPOCH gives (by default the last commit's, else the
# release date), so the same sources pack the same bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    date -u -d "$(buzz_value BUZZ_RELEASE_DATE)" +%s)"
fi
(cd "$dist" && find "$name" -print0 | LC_ALL=C sort -z | xargs -0 touch -h -d "@$SOURCE_DATE_EPOCH" &&
  find "$name" -type f -print | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)
echo "windows: $zip_file ($(du -h "$zip_file" | cut -f1))" >&2
