#!/usr/bin/env bash
# Builds buzzabout_<version>_<arch>.deb in build-deb/ (Release, Debian's games layout:
# /usr/games/buzzabout and /usr/share/games/buzzabout), then checks it with lintian.
# Hardening and other flags from the environment (CXXFLAGS, LDFLAGS) are honoured.
# The package is reproducible: every file in it carries the time SOURCE_DATE_EPOCH gives (by
# default the last commit's time, or the release date outside a git clone), so the same sources
# give the same bytes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_DEB_BUILD_DIR:-$root/build-deb}"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$root" log -1 --format=%ct 2>/dev/null ||
    sed -n 's/^set(BUZZ_RELEASE_DATE "\(.*\)")$/\1/p' "$root/packaging/CMakeLists.txt" |
    xargs -I{} date -u -d {} +%s)"
fi
export SOURCE_DATE_EPOCH
bash "$root/scripts/install-deps.sh" game deb
buzz_configure "$build" -DCMAKE_BUILD_TYPE=Release -DBUZZ_TESTS=OFF -DBUZZ_BENCH=OFF \
  -DBUZZ_DRIVER=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_INSTALL_DATADIR=share/games -DBUZZ_DOC_LICENCES=OFF \
  -DBUZZ_FONT_LINK=/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/buzzabout_*.deb)"
echo "package: $deb"
lintian --info "$deb"
