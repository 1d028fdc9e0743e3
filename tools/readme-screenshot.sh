#!/usr/bin/env bash
# The README's picture, doc/screenshot.png: the window's own PrintScreen
# picture of the first frame at or after virtual second 99.9 (the closing
# banner and its knot curve), taken in a virtual X server.
#
#   tools/readme-screenshot.sh renew BUILD [PICTURE]
#       plays BUILD/vgademo in a window under Xvfb from that frame at the
#       slowest speed, waits until the window shows it (BUILD/tests/x11_probe),
#       presses PrintScreen, checks that the saved picture is the headless
#       run's frame, and puts it in doc/screenshot.png (or PICTURE: the
#       window test checks PrintScreen that way). After a change that is
#       meant to change the pictures.
#   tools/readme-screenshot.sh bar BUILD [PICTURE]
#       the README's second picture, doc/window-bar.png (or PICTURE): the
#       window at scale 1 paused at 125 s with its bar, the pointer hovering
#       the timeline at column 580 and its label (the time and the scene
#       play there), captured from the X server.
#   tools/readme-screenshot.sh check BUILD
#       doc/screenshot.png is still the program's picture of that frame
#       (BUILD/tests/headless_frame draws it); a test runs this.
set -euo pipefail
mode=${1:-}
build=$(realpath "${2:?usage: $0 renew BUILD [PICTURE] | bar BUILD [PICTURE] | check BUILD}")
cd "$(dirname "$0")/.."
screenshot=$PWD/doc/screenshot.png
[ "$mode" = bar ] && screenshot=$PWD/doc/window-bar.png
[ "$mode" != check ] && [ -n "${3:-}" ] && screenshot=$(realpath -m "$3")
from_seconds=99.9
from_ns=99900000000
# How long a wait for the server or the window may take: long enough for a
# machine whose every core is busy twice over; a wait ends once it is there.
patience_s=60

work=$(mktemp -d)
pids=()
# The demo goes before its X server.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Whether two palette pictures have the same size, palette and pixels.
same_picture() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image
a, b = (Image.open(path) for path in sys.argv[1:3])
same = (a.mode == b.mode == "P" and a.size == b.size and a.getpalette()[:48] == b.getpalette()[:48]
        and a.tobytes() == b.tobytes())
sys.exit(0 if same else 1)
PY
}

# A virtual X server of its own, 1600 x 1200, as DISPLAY.
start_x_server() {
  for tool in Xvfb xdotool; do command -v "$tool" >/dev/null || { echo "readme-screenshot: needs $tool" >&2; exit 1; }; done
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  local until=$((SECONDS + patience_s))
  until [ -s "$work/display" ] || ((SECONDS > until)); do sleep 0.01; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Sets window to the demo's window once it shows.
find_window() {
  window=""
  local until=$((SECONDS + patience_s))
  until [ -n "$window" ] || ((SECONDS > until)); do
    window=$(xdotool search --onlyvisible --name '^vgademo( |$)' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] || sleep 0.005
  done
  [ -n "$window" ] || { echo "readme-screenshot: no window appeared" >&2; exit 1; }
}

"$build/tests/headless_frame" "$from_ns" "$work/frame.png"

case "$mode" in
  check)
    same_picture "$screenshot" "$work/frame.png" ||
      { echo "readme-screenshot: $screenshot is not the frame at $from_seconds s; renew it: $0 renew BUILD" >&2; exit 1; }
    echo "readme-screenshot: doc/screenshot.png is the frame at $from_seconds s"
    ;;
  bar)
    start_x_server
    xdotool mousemove 0 0
    (cd "$work" && exec "$build/vgademo" --scale 1 --from 125 --speed 0.01) &
    pids+=($!)
    find_window
    xdotool windowmove --sync "$window" 0 0
    xdotool key k
    # Past the first seconds' hint, the pointer over the timeline.
    sleep 3.3
    xdotool mousemove --window "$window" 580 470
    sleep 0.3
    /usr/bin/python3 - "$DISPLAY" "$screenshot" <<'PY'
import sys
from PIL import ImageGrab
ImageGrab.grab(xdisplay=sys.argv[1]).crop((0, 0, 640, 480)).save(sys.argv[2], optimize=True)
PY
    echo "readme-screenshot: $screenshot renewed from the window with its bar"
    ;;
  renew)
    start_x_server
    # At the slowest speed the frame at --from stays on screen for 1.7 s.
    (cd "$work" && exec "$build/vgademo" --from "$from_seconds" --speed 0.01) &
    pids+=($!)
    find_window
    # Paused and sent to the start of --from, the window keeps that frame
    # however late the keys arrive (at scale 2 on this screen). Its bottom
    # rows are the window's own (the bar, or the hint that ? lists the
    # keys); PrintScreen saves the demo's picture without them.
    until=$((SECONDS + patience_s))
    until [[ "$(xdotool getwindowname "$window" 2>/dev/null || true)" == "vgademo — "* ]] || ((SECONDS > until)); do
      sleep 0.005
    done
    xdotool key --window "$window" k Home
    "$build/tests/x11_probe" match "$window" "$work/frame.png" 440 0 0 2 $((patience_s * 1000)) >/dev/null ||
      { echo "readme-screenshot: the window never showed the frame" >&2; exit 1; }
    xdotool key --window "$window" Print
    saved=""
    until=$((SECONDS + patience_s))
    until [ -n "$saved" ] || ((SECONDS > until)); do
      saved=$(ls "$work"/vgademo-*.png 2>/dev/null | head -n 1 || true)
      [ -n "$saved" ] || sleep 0.005
    done
    [ -n "$saved" ] || { echo "readme-screenshot: PrintScreen saved no picture" >&2; exit 1; }
    same_picture "$saved" "$work/frame.png" ||
      { echo "readme-screenshot: the window's picture is not the frame at $from_seconds s" >&2; exit 1; }
    cp "$saved" "$screenshot"
    echo "readme-screenshot: $screenshot renewed from the window's PrintScreen"
    ;;
  *)
    echo "usage: $0 renew BUILD [PICTURE] | bar BUILD [PICTURE] | check BUILD" >&2
    exit 2
    ;;
esac
