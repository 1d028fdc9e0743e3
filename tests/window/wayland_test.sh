#!/usr/bin/env bash
# The demo's window on Wayland, with no X server for the program to use.
#
#   wayland_test.sh VGADEMO
#       1. Under a headless weston, which offers no seat: "Illegal function
#          call" and the reason, status 1, no crash.
#       2. Under weston with a seat (its X11 back end in a virtual X server
#          that only weston talks to; kiosk shell, so the window is centred
#          and focused), at output scale 1 and at output scale 2: the window
#          shows the rings in the palette's colours, two output pixels to a
#          picture pixel (at scale 2 from the drawable's pixels, not the
#          window's logical size), read back through weston's screenshooter,
#          and closes at --to with status 0; then a v typed into the
#          compositor skips to the banner, whose top rows are the headless
#          run's, and the demo plays to its end, status 0, nothing on stdout
#          or stderr.
#       Exits 77 (skipped) when weston or Xvfb is not installed.
set -uo pipefail

vgademo=${1:?usage: $0 VGADEMO}
here=$(cd "$(dirname "$0")" && pwd)
picture="/usr/bin/python3 $here/wayland_picture.py"
failures=0
# A sanitizer build computes a few times slower (VGADEMO_SLOWDOWN).
slowdown=${VGADEMO_SLOWDOWN:-1}
# How long a wait for what a server or the compositor shows may take before
# it counts as a fault: long enough for a machine whose every core is busy
# twice over. A wait ends as soon as it is shown.
patience_ms=60000

# shellcheck source=../shell/helpers.sh
. "$here/../shell/helpers.sh"

for tool in weston weston-screenshooter Xvfb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
    remove_work
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER

# Starts weston on socket $1 with the options that follow and waits for the
# socket; the X server it may draw into is $DISPLAY, which the demo never sees.
start_weston() {
    local socket=$1
    shift
    weston --socket="$socket" --idle-time=0 --no-config "$@" >"$work/$socket.log" 2>&1 &
    weston_pid=$!
    pids+=("$weston_pid")
    local start
    start=$(now_ms)
    while (($(now_ms) - start <= patience_ms)); do
        [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0
        kill -0 "$weston_pid" 2>/dev/null || break
        sleep 0.01
    done
    cat "$work/$socket.log" >&2
    echo "weston did not start" >&2
    exit 1
}

# Runs the demo on compositor $1 with the options that follow, in the
# background, with no X display; sets demo_pid.
start_demo() {
    local socket=$1
    shift
    env -u DISPLAY WAYLAND_DISPLAY="$socket" "$vgademo" "$@" >"$work/$socket.out" 2>"$work/$socket.err" &
    demo_pid=$!
}

# Waits up to $2 ms, times the slowdown, for the demo $1 to end; sets
# exit_status, or "running" and ends it.
wait_for_demo() {
    wait_for_exit "$1" $(($2 * slowdown))
    [ "$exit_status" = running ] && kill -KILL "$1" 2>/dev/null && wait "$1" 2>/dev/null
    return 0
}

# Takes screenshots of compositor $1 until `wayland_picture.py CHECK SHOT
# ARGS...` holds (exit 0) or $2 ms have passed (exit 1, the last reason on
# stderr).
until_shot() {
    local socket=$1 limit=$(($2 * slowdown)) check=$3 start shot
    shift 3
    start=$(date +%s%3N)
    mkdir -p "$work/shots"
    while (($(date +%s%3N) - start <= limit)); do
        rm -f "$work"/shots/*.png
        (cd "$work/shots" && WAYLAND_DISPLAY=$socket weston-screenshooter >/dev/null 2>&1)
        shot=$(ls "$work"/shots/*.png 2>/dev/null | head -n 1)
        if [ -n "$shot" ] && $picture "$check" "$shot" "$@" 2>"$work/shot.why"; then
            cp "$shot" "$work/last-shot.png"
            return 0
        fi
        kill -0 "$demo_pid" 2>/dev/null || break
    done
    echo "$(cat "$work/shot.why" 2>/dev/null)" >&2
    return 1
}

# 1. No seat: a clear message and status 1, where SDL alone would crash.
start_weston seatless --backend=headless-backend.so
start_demo seatless --speed 50
wait_for_demo "$demo_pid" 10000
[ "$exit_status" = 1 ] || fail "no seat: status $exit_status, want 1"
[ "$(head -n 1 "$work/seatless.err")" = "Illegal function call" ] ||
    fail "no seat: first line of stderr is '$(head -n 1 "$work/seatless.err")'"
grep -q "no seat" "$work/seatless.err" || fail "no seat: the reason is not given"
echo "no seat: status $exit_status; stderr:"
sed 's/^/    /' "$work/seatless.err"

# 2. A seat, at output scale 1 and 2.
"$vgademo" --headless --press v@0 --snapshots "$work/headless" || { echo "headless run failed" >&2; exit 1; }
banner=$(ls "$work"/headless/*-banner.png | head -n 1)

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
started=$(now_ms)
until [ -s "$work/display" ] || (($(now_ms) - started > patience_ms)); do
    sleep 0.01
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

# Drawing on Wayland goes through Mesa's EGL, which leaks from driver
# modules it has unloaded by exit, where no suppression can name them (as
# the X11 test's OpenGL runs): these runs go without the leak check of a
# sanitizer build.
export LSAN_OPTIONS="${LSAN_OPTIONS:-}:detect_leaks=0"

# Both outputs are 1280 x 1000 pixels, which the kiosk shell gives the
# demo's window whole: at scale 1 it shows the picture at twice its size
# (a whole factor, which the fitted picture keeps where it nearly fills
# the room), at scale 2 as 640 x 480 logical units drawn in 1280 x 960
# pixels; 20 rows above and below stay black, out of the picture.
for scale in 1 2; do
    socket=seat-$scale
    start_weston "$socket" --backend=x11-backend.so --shell=kiosk-shell.so --use-pixman --debug \
        --width=$((1280 / scale)) --height=$((1000 / scale)) --scale="$scale"
    x_window=""
    started=$(now_ms)
    while (($(now_ms) - started <= patience_ms)); do
        x_window=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
        [ -n "$x_window" ] && break
        sleep 0.01
    done
    # The pointer out of the picture's way, its arrow off the output's
    # bottom right corner.
    xdotool mousemove --window "$x_window" 1279 999

    # The rings at the period pace; --to closes the window after 20 s of
    # them, and the run ends unseen. A loaded machine may take many seconds
    # to show the first picture whole, the rest of them to take a shot.
    start_demo "$socket" --to 20
    until_shot "$socket" "$patience_ms" drawn "$banner" 2 || fail "scale $scale: no picture at two pixels to a picture pixel"
    wait_for_demo "$demo_pid" $((20000 + patience_ms))
    [ "$exit_status" = 0 ] || fail "scale $scale: status $exit_status after --to 20, want 0"
    [ ! -s "$work/$socket.err" ] || fail "scale $scale: wrote to stderr: $(cat "$work/$socket.err")"
    echo "scale $scale: the rings in the palette's colours at two pixels to a picture pixel; status $exit_status"

    # Weston's keyboard follows the X focus of its window, and the demo's
    # surface takes it once it shows, so v goes again until the banner
    # shows (no scene after the rings reads keys); the rings last 5.7 s.
    start_demo "$socket" --speed 3 --stats-json "$work/$socket.json"
    xdotool windowfocus --sync "$x_window"
    skipped=no
    for _ in $(seq 20); do
        xdotool key v
        if until_shot "$socket" 300 match "$banner" 100 2 2>/dev/null; then
            skipped=yes
            break
        fi
    done
    [ "$skipped" = yes ] || fail "scale $scale: the banner never showed after v"
    wait_for_demo "$demo_pid" 90000  # the rest of the path at speed 3 is 20 s, more on a loaded machine
    [ "$exit_status" = 0 ] || fail "scale $scale: status $exit_status at the end, want 0"
    [ ! -s "$work/$socket.err" ] || fail "scale $scale: wrote to stderr: $(cat "$work/$socket.err")"
    [ ! -s "$work/$socket.out" ] || fail "scale $scale: wrote to stdout: $(cat "$work/$socket.out")"
    plays=$(scene_plays "$work/$socket.json" 2>/dev/null)
    [ "$plays" = "rings banner bands tunnel " ] || fail "scale $scale: the scenes played were: $plays"
    echo "scale $scale: v skipped to the banner, played to the end with status $exit_status; plays: $plays"
    kill "$weston_pid" && wait "$weston_pid" 2>/dev/null
done

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks passed"
