#!/usr/bin/env bash
# Installs the Debian packages the demo needs: "play" for building and
# playing it, "web" for building the web edition, "test" for the tests as
# well (both editions). Installs only what is missing, as root or through sudo.
set -euo pipefail

play_packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev libssl-dev libcli11-dev
               nlohmann-json3-dev unifont)
web_packages=(g++ cmake make unifont emscripten node-acorn nodejs python3)
# The web edition's browser checks: Debian's Chromium driven by playwright-core from npm.
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox
               "${web_packages[@]}" chromium npm)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|web|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  # A Node.js from elsewhere (such as NodeSource's) brings its own npm, which
  # Debian's npm package would conflict with.
  if [ "$package" = npm ] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  as_root=(sudo)
fi
echo "install-deps: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
