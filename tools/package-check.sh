#!/usr/bin/env bash
# Builds the Debian package in a build folder and checks it as a user would
# meet it: its dependencies resolve, its files are the expected ones, the
# unpacked program runs, and the desktop entry, the AppStream metadata, the
# manual page and lintian find nothing wrong.
#
# usage: tools/package-check.sh [BUILD_DIR]
#   With no folder, ./package.sh builds the package as a user would (in
#   build-package, with Debian's build flags); a configured build folder,
#   such as test.sh's, is packaged as it is, which saves a build.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

fail() { echo "package-check: $*" >&2; exit 1; }

if [ $# -eq 0 ]; then
  build=build-package
  log=$(mktemp)
  ./package.sh >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; fail "package.sh failed"; }
  rm -f "$log"
else
  build=$1
  [ -f "$build/CMakeCache.txt" ] || fail "$build is not a configured build folder"
  cmake --build "$build" -j"$(nproc)" >/dev/null
  rm -f "$build"/vgademo_*.deb
  (cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; fail "cpack failed"; }
fi
debs=("$build"/vgademo_*_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single vgademo_VERSION_ARCH.deb"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vgademo_${version}_$(dpkg --print-architecture).deb" ] || fail "unexpected name $deb"
echo "package-check: built $(basename "$deb")"

# Every dependency must be installable here (nothing is installed).
apt-get install --simulate -q "./$deb" >"$build/apt-simulate.log" 2>&1 ||
  { cat "$build/apt-simulate.log" >&2; fail "its dependencies do not resolve"; }
grep -Eq '^Inst vgademo |vgademo is already the newest version' "$build/apt-simulate.log" ||
  fail "apt-get did not consider the package"
echo "package-check: dependencies resolve: $(dpkg-deb -f "$deb" Depends)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

expected="usr/games/vgademo
usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vgademo/vgademo-encoders.so
usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/vgademo/vgademo-window.so
usr/share/applications/vgademo.desktop
usr/share/doc/vgademo/changelog.gz
usr/share/doc/vgademo/copyright
usr/share/icons/hicolor/128x128/apps/vgademo.png
usr/share/icons/hicolor/16x16/apps/vgademo.png
usr/share/icons/hicolor/256x256/apps/vgademo.png
usr/share/icons/hicolor/32x32/apps/vgademo.png
usr/share/icons/hicolor/48x48/apps/vgademo.png
usr/share/icons/hicolor/64x64/apps/vgademo.png
usr/share/man/man6/vgademo.6.gz
usr/share/metainfo/$(sed -n 's/^VGA_APPSTREAM_ID:STRING=//p' "$build/CMakeCache.txt").metainfo.xml"
actual=$(cd "$scratch" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$(echo "$expected" | LC_ALL=C sort)" ] ||
  fail "file list differs:"$'\n'"$(diff <(echo "$expected" | LC_ALL=C sort) <(echo "$actual"))"
for icon in "$scratch"/usr/share/icons/hicolor/*/apps/vgademo.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  file -b "$icon" | grep -q "^PNG image data, ${size/x/ x }," || fail "$icon is not a $size PNG"
done
echo "package-check: the files are the expected $(echo "$actual" | wc -l)"

program=$scratch/usr/games/vgademo
[ "$("$program" --version)" = "vgademo $version" ] || fail "--version does not say vgademo $version"
"$program" --headless --press v@0 || fail "the headless run ended with status $?"
# The modules are found where they are installed: a GIF is recorded, and
# without a display the window module itself is what says so.
"$program" --press v@0 --to 1 --record "$scratch/check.gif" 2>/dev/null || fail "the unpacked program cannot record a GIF"
file -b "$scratch/check.gif" | grep -q "^GIF image data" || fail "the recorded GIF is not a GIF"
rm -f "$scratch/check.gif"
no_window=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" 2>&1 || true)
grep -q "no display to open a window on" <<<"$no_window" || fail "the window module is not found: $no_window"
echo "package-check: the unpacked program says its version, plays headless and loads its modules"

desktop-file-validate "$scratch/usr/share/applications/vgademo.desktop" || fail "the desktop entry is not valid"
# What software centres read: no network, so the screenshot's address is
# checked for its form only.
appstreamcli validate --no-net "$scratch"/usr/share/metainfo/*.metainfo.xml >"$build/appstream.log" 2>&1 ||
  { cat "$build/appstream.log" >&2; fail "the AppStream metadata is not valid"; }
warnings=$(MANWIDTH=80 man --warnings -l "$scratch/usr/share/man/man6/vgademo.6.gz" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings:"$'\n'"$warnings"
tools/check-manual.sh "$program" "$scratch/usr/share/man/man6/vgademo.6.gz" >/dev/null
echo "package-check: the desktop entry and the AppStream metadata are valid, the manual page renders cleanly and lists every option"

# Errors fail the check; warnings and notes are shown for whoever reads the log.
lintian_status=0
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$build/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$build/lintian.log" | sed 's/^/  lintian: /' || true
[ $lintian_status -eq 0 ] || fail "lintian found errors"
! grep -Eq 'hardening-no-|no-fortify-functions' "$build/lintian.log" ||
  fail "built without Debian's hardening flags (tools/debian-build-flags.sh)"
echo "package-check: lintian finds no errors; done in $((SECONDS - started)) s"
