#!/usr/bin/env bash
# Packs the Windows build (scripts/cross/windows.sh, run first when its programs are missing)
# into build/cross/windows/buzzabout-VERSION-windows-x86_64.zip: one folder holding
# buzzabout.exe, the SDL DLLs, data\ with its MANIFEST, README.txt for players and licences\.
# The folder is also left unzipped beside the zip (build/cross/windows/dist/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/cross/sources.sh"
win="$cross_root/windows"
prefix="$win/prefix"
game="$win/game"
if [ ! -f "$game/buzzabout.exe" ]; then
  bash "$root/scripts/cross/windows.sh"
fi
version=$(sed -n 's/^project(buzzabout VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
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
  libjpeg-turbo zlib; do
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
(cd "$dist" && find "$name" -print0 | LC_ALL=C sort -z | xargs -0 touch -h -d "2026-12-16 00:00:00 UTC" &&
  find "$name" -type f -print | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)
echo "windows: $zip_file ($(du -h "$zip_file" | cut -f1))" >&2
