#!/usr/bin/env bash
# Builds buzzabout_<version>_<arch>.deb in build-deb/ (Release, Debian's games layout:
# /usr/games/buzzabout and /usr/share/games/buzzabout), then checks it with lintian.
# Hardening and other flags from the environment (CXXFLAGS, LDFLAGS) are honoured.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/configure.sh"
build="${BUZZ_DEB_BUILD_DIR:-$root/build-deb}"
bash "$root/scripts/install-deps.sh" game deb
buzz_configure "$build" -DCMAKE_BUILD_TYPE=Release -DBUZZ_TESTS=OFF -DBUZZ_BENCH=OFF \
  -DBUZZ_DRIVER=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_INSTALL_DATADIR=share/games
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/buzzabout_*.deb)"
echo "package: $deb"
lintian --info "$deb"
