#!/usr/bin/env bash
# Installs the Debian packages the demo needs: "play" for building and
# playing it, "test" for the tests as well. Installs only what is missing,
# as root or through sudo.
set -euo pipefail

play_packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libpng-dev libssl-dev libcli11-dev
               nlohmann-json3-dev unifont libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox ffmpeg python3-pil python3-numpy)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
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
