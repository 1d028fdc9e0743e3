#!/usr/bin/env bash
# Installs the Debian packages the demo needs: "play" for building and
# playing it, "package" for building its Debian package too, "web" for
# building the web edition, "test" for the tests, the package checks and both
# editions as well. Installs only what is missing, as root or through sudo.
set -euo pipefail

# On Wayland compositors that leave the title bar to the window (GNOME,
# weston), SDL draws it through libdecor's plugin.
play_packages=(g++ cmake make pkg-config libsdl2-dev libx11-dev libwayland-dev libdecor-0-plugin-1-cairo
               libpng-dev libssl-dev libcli11-dev nlohmann-json3-dev unifont
               libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev)
web_packages=(g++ cmake make libssl-dev unifont emscripten node-acorn nodejs python3 brotli)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox weston
               g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 libssl-dev:arm64
               strace clang-14 libclang-rt-14-dev ffmpeg python3-pil python3-numpy python3-mpmath
               "${web_packages[@]}" chromium npm)
# strace slows the writes of the output drills (tests/output/output_drills.sh)
# so that a signal lands inside one; the drills' tmpfs and device node need
# only root. CPack's DEB generator reads the dependencies with dpkg-shlibdeps and finds
# the programs with file; the checks of the package use the rest.
package_packages=(dpkg-dev file)
package_check_packages=(lintian desktop-file-utils appstream man-db)

case "${1:-play}" in
  play) wanted=("${play_packages[@]}") ;;
  package) wanted=("${play_packages[@]}" "${package_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${play_packages[@]}" "${test_packages[@]}" "${package_packages[@]}" "${package_check_packages[@]}") ;;
  *) echo "usage: $0 [play|package|web|test]" >&2; exit 2 ;;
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
# The aarch64 check cross-builds against arm64 libraries through multiarch;
# the package lists of a newly added architecture come with the update below.
for package in "${missing[@]}"; do
  if [[ $package == *:arm64 ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "install-deps: adding the arm64 architecture" >&2
    "${as_root[@]}" dpkg --add-architecture arm64
  fi
done
echo "install-deps: installing ${missing[*]}" >&2
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
