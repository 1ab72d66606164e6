# Debian source packages for the cross builds, fetched once from Debian's archive and unpacked
# under the cross build folder. Sourced by the cross build scripts:
#   source scripts/cross/sources.sh
#   dir=$(cross_source libsdl2)      # prints the unpacked source folder
# The folder is named after the package's version, so a new Debian version is fetched anew and
# the same version is never fetched twice.

cross_root="${BUZZ_CROSS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/cross}"

cross_sudo() {
  if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi
}

# Adds a deb-src entry beside every deb entry of Debian's own sources file, once.
cross_enable_sources() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
    return 0
  fi
  local from=/etc/apt/sources.list.d/debian.sources
  local to=/etc/apt/sources.list.d/buzzabout-deb-src.sources
  if [ -f "$from" ]; then
    sed -e 's/^Types:.*$/Types: deb-src/' "$from" | cross_sudo tee "$to" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
      cross_sudo tee /etc/apt/sources.list.d/buzzabout-deb-src.list >/dev/null
  else
    echo "cross: no Debian sources file to add a deb-src entry to" >&2
    return 1
  fi
  echo "cross: added Debian's source archive ($to)" >&2
  cross_sudo apt-get update -qq
}

# The versions of a source package the archive offers, newest first.
cross_source_versions() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V -r -u
}

# The newest version of a source package the archive offers.
cross_source_version() {
  cross_source_versions "$1" | head -n 1
}

# Fetches and unpacks source package $1 (once per version); prints its folder. A version the
# index lists but the archive no longer serves (a security update whose files moved on) gives way
# to the next newest one.
cross_source() {
  local package=$1 version
  cross_enable_sources >&2
  local versions
  versions=$(cross_source_versions "$package")
  if [ -z "$versions" ]; then
    echo "cross: Debian's archive has no source package $package" >&2
    return 1
  fi
  # One fetched already is used as it is (the newest such), without asking the archive again.
  for version in $versions; do
    local upstream=${version#*:}
    upstream=${upstream%-*}
    if [ -f "$cross_root/src/$package-$upstream/.fetched-$version" ]; then
      echo "$cross_root/src/$package-$upstream"
      return 0
    fi
  done
  for version in $versions; do
    if cross_source_fetch "$package" "$version"; then return 0; fi
    echo "cross: $package $version could not be fetched; trying an older version" >&2
  done
  return 1
}

# Fetches and unpacks version $2 of source package $1 (once); prints its folder.
cross_source_fetch() {
  local package=$1 version=$2 upstream dir
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir="$cross_root/src/$package-$upstream"
  if [ ! -f "$dir/.fetched-$version" ]; then
    rm -rf "$dir" "$cross_root/src/fetch-$package"
    mkdir -p "$cross_root/src/fetch-$package"
    (cd "$cross_root/src/fetch-$package" && apt-get source -qq "$package=$version" >&2) || true
    local unpacked
    unpacked=$(find "$cross_root/src/fetch-$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
      echo "cross: apt-get source $package=$version unpacked nothing" >&2
      return 1
    fi
    mv "$unpacked" "$dir"
    rm -rf "$cross_root/src/fetch-$package"
    touch "$dir/.fetched-$version"
  fi
  echo "$dir"
}
