#!/usr/bin/env bash
# Prints what each mode of tools/install-deps.sh installs on a fresh Debian
# 12 machine, for the README's set-up section: the packages apt-get would
# install with nothing installed (a simulated run against an empty package
# list) less those every minimal Debian 12 has (priority required and
# important, of the machine's own architecture), and their installed size as
# dpkg counts it. Needs only apt's package lists; installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
source <(sed -n '/^play_packages=/,/^package_check_packages=/p' tools/install-deps.sh)
empty=$(mktemp)
trap 'rm -f "$empty"' EXIT
native=$(dpkg --print-architecture)

measure() {
  local packages
  packages=$(apt-get -s -o Dir::State::status="$empty" install --no-install-recommends "$@" 2>/dev/null |
    sed -n 's/^Inst \([^ ]*\) .*\[\([a-z0-9]*\)\]).*/\1:\2/p')
  # shellcheck disable=SC2086 # one word per package
  apt-cache show --no-all-versions $packages 2>/dev/null | awk -v native="$native" '
    /^Package:/ { name = $2 } /^Priority:/ { priority = $2 } /^Architecture:/ { arch = $2 }
    /^Installed-Size:/ { size = $2 }
    /^$/ {
      if (name != "" && ((arch != native && arch != "all") || (priority != "required" && priority != "important"))) {
        kib += size; count++
      }
      name = ""; priority = ""; arch = ""; size = 0
    }
    END { printf "%d packages, %.0f MB\n", count, kib * 1024 / 1e6 }'
}

echo "./play.sh     (play):    $(measure "${play_packages[@]}")"
echo "./package.sh  (package): $(measure "${play_packages[@]}" "${package_packages[@]}")"
echo "./web.sh      (web):     $(measure "${web_packages[@]}")"
echo "./test.sh     (test):    $(measure "${play_packages[@]}" "${test_packages[@]}" "${package_packages[@]}" \
  "${package_check_packages[@]}")"
