#!/usr/bin/env bash
# Installs the Debian packages of the named lists that are not installed yet:
#   install-deps.sh game [tests] [deb]   reads scripts/packages-<name>.txt
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ $# -eq 0 ]; then
  echo "usage: install-deps.sh LIST... (game, tests, deb)" >&2
  exit 2
fi
wanted=()
for list in "$@"; do
  file="$here/packages-$list.txt"
  if [ ! -f "$file" ]; then
    echo "setup: no package list $file" >&2
    exit 2
  fi
  mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' "$file" | awk 'NF {print $1}')
done
missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all Debian packages present ($*)"
  exit 0
fi
echo "setup: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# Another apt at work (another of our builds, or the system's own updates) is waited for, not
# taken for a failure.
wait_lock=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${wait_lock[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${wait_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
