# Where the cross builds live, and Debian source packages for them, fetched once from Debian's
# archive. Sourced by the cross build scripts:
#   source scripts/cross/sources.sh
#   dir=$(cross_source libsdl2)      # prints the unpacked source folder
#   cross_lock windows               # holds the windows libraries until the script ends
# The folder is named after the package's version, so a new Debian version is fetched anew and
# the same version is never fetched twice.
#
# Two places: cross_root (BUZZ_CROSS_DIR, else build/cross in the clone) holds what a clone
# builds of its own sources: the game, the zip, the site, the tests' files. cross_cache
# (BUZZ_CROSS_CACHE, else $XDG_CACHE_HOME/buzzabout/cross, usually ~/.cache/buzzabout/cross)
# holds what does not depend on the clone: the sources and the libraries built from them, each
# stamped with its source version, its recipe, the toolchain and the stamps before it. Every
# clone on the machine (CI's fresh one too) reuses them, and builds them again only when one of
# those changed.

cross_root="${BUZZ_CROSS_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/cross}"
cross_cache="${BUZZ_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/buzzabout/cross}"

# cross_lock NAME: waits until no other build on the machine works on the cache's NAME, then
# holds it until cross_unlock, or until this shell ends.
cross_lock_fd=""
cross_lock() {
  mkdir -p "$cross_cache"
  exec {cross_lock_fd}>"$cross_cache/$1.lock"
  if ! flock -n "$cross_lock_fd"; then
    echo "cross: another build is working on $cross_cache ($1); waiting for it" >&2
    flock "$cross_lock_fd"
  fi
}
cross_unlock() {
  if [ -n "$cross_lock_fd" ]; then
    exec {cross_lock_fd}>&-
    cross_lock_fd=""
  fi
}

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
# does not serve, and then the version before it is used. One fetch at a time on the machine.
cross_source() {
  mkdir -p "$cross_cache/src"
  (
    flock 9
    cross_source_unlocked "$@"
  ) 9>"$cross_cache/src/.lock"
}

cross_source_unlocked() {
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
    dir="$cross_cache/src/$package-$upstream"
    if [ -f "$dir/.fetched-$version" ]; then
      echo "$dir"
      return 0
    fi
  done
  for version in $versions; do
    upstream=${version#*:}
    upstream=${upstream%-*}
    dir="$cross_cache/src/$package-$upstream"
    rm -rf "$dir" "$cross_cache/src/fetch-$package"
    mkdir -p "$cross_cache/src/fetch-$package"
    if ! (cd "$cross_cache/src/fetch-$package" && apt-get source -qq "$package=$version" >&2); then
      echo "cross: $package $version cannot be fetched; trying the version before it" >&2
      continue
    fi
    local unpacked
    unpacked=$(find "$cross_cache/src/fetch-$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -z "$unpacked" ]; then
      echo "cross: apt-get source $package=$version unpacked nothing" >&2
      return 1
    fi
    mv "$unpacked" "$dir"
    rm -rf "$cross_cache/src/fetch-$package"
    touch "$dir/.fetched-$version"
    echo "$dir"
    return 0
  done
  echo "cross: no version of $package could be fetched from Debian's archive" >&2
  return 1
}
