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
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -u -V -r
}

# Fetches and unpacks source package $1 (once per version); prints its folder. The newest
# version that can be fetched is taken: a mirror may list a security update whose files it
# does not serve, and then the version before it is used.
cross_source() {
  local package=$1 version upstream dir versions
  cross_enable_sources >&2
  versions=$(cross_source_versions "$package")
  if [ -z "$versions" ]; then
    echo "cross: Debian's archive has no source package $package" >&2
    return 1
  fi
  for version in $versions; do
    upstream=${version#*:}
    upstream=${upstream%-*}
    dir="$cross_root/src/$package-$upstream"
    if [ -f "$dir/.fetched-$version" ]; then
      echo "$dir"
      return 0
    fi
  done
  for version in $versions; do
    upstream=${version#*:}
    upstream=${upstream%-*}
    dir="$cross_root/src/$package-$upstream"
    rm -rf "$dir" "$cross_root/src/fetch-$package"
    mkdir -p "$cross_root/src/fetch-$package"
    if ! (cd "$cross_root/src/fetch-$package" && apt-get source -qq "$package=$version" >&2); then
      echo "cross: $package $version cannot be fetched; trying the version before it" >&2
      continue
    fi
    local unpacked
    unpacked=$(find "$cross_root/src/fetch-$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
      echo "cross: apt-get source $package=$version unpacked nothing" >&2
      return 1
    fi
    mv "$unpacked" "$dir"
    rm -rf "$cross_root/src/fetch-$package"
    touch "$dir/.fetched-$version"
    echo "$dir"
    return 0
  done
  echo "cross: no version of $package could be fetched from Debian's archive" >&2
  return 1
}
