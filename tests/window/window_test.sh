#!/usr/bin/env bash
# The demo in a real window, as a user meets it, one case at a time.
#
#   window_test.sh no_display VGADEMO
#       with no display at all, or a Wayland display that cannot be
#       reached: "Illegal function call" and the reason, alone on stderr,
#       status 1, within a second.
#   window_test.sh CASE VGADEMO X11_PROBE HEADLESS_FRAME REFERENCE
#       under a virtual X server of its own, against REFERENCE, the folder
#       of the pictures of a headless run with v pressed at 0 (--snapshots):
#         typed                 a v typed once a frame shows skips to the finale;
#         resized_framebuffer, resized_opengl
#                               the window shows, pixel for pixel through the
#                               palette and the scale, what the headless run
#                               computes, and a resize letterboxes;
#         small_framebuffer, small_opengl
#                               a window smaller than the picture shows it
#                               averaged down;
#         huge_framebuffer, huge_opengl
#                               a window grown to 32767 x 32767 neither
#                               aborts nor stays blank;
#         interrupted, closed   SIGINT and the close button end the program
#                               at once with 130 and 0 (SIGTERM, 143, ends
#                               the others);
#         closed_stats        closed early, --stats-json has the stats
#                               of what was played, marked not complete;
#         destroyed, destroyed_managed
#                               a window destroyed from outside, without and
#                               under a window manager, ends at once with the
#                               program's own words, not Xlib's, and its
#                               stats;
#         held_keys, held_keys_managed
#                               keys held as the window opens, without and
#                               under a window manager, act only once released
#                               and pressed again;
#         paused                the title names the scene; Pause freezes the
#                               picture and the key that ends the pause is
#                               not queued;
#         from                  --from shows the picture at a scene's start
#                               at once and --to ends the run;
#         toggled, fullscreen   under a window manager Alt+Enter and
#                               --fullscreen fill the screen.
#       Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

which=${1:-}
vgademo=${2:-}
failures=0
# A sanitizer build draws a few times slower (VGADEMO_SLOWDOWN).
slowdown=${VGADEMO_SLOWDOWN:-1}

# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

no_display() {
    local out err start elapsed status environment
    out=$(mktemp)
    err=$(mktemp)
    # No display at all, and a Wayland display that cannot be reached
    # (libwayland has its own words for a missing XDG_RUNTIME_DIR, which
    # must not come first).
    for environment in "" "WAYLAND_DISPLAY=bogus" "WAYLAND_DISPLAY=bogus XDG_RUNTIME_DIR=/nonexistent"; do
        start=$(now_ms)
        # shellcheck disable=SC2086 # one word per variable
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR $environment \
            timeout 10 "$vgademo" >"$out" 2>"$err"
        status=$?
        elapsed=$(($(now_ms) - start))
        local name="no display${environment:+ ($environment)}"
        [ "$status" -eq 1 ] || fail "$name: status $status, want 1"
        [ "$(head -n 1 "$err")" = "Illegal function call" ] ||
            fail "$name: first line of stderr is '$(head -n 1 "$err")'"
        sed -n 2p "$err" | grep -q -- "--headless" || fail "$name: the second line does not point to --headless"
        [ "$(wc -l <"$err")" = 2 ] || fail "$name: more than the program's two lines: $(cat "$err")"
        [ ! -s "$out" ] || fail "$name: wrote to stdout: $(cat "$out")"
        ((elapsed < at_once_ms)) || fail "$name: took $elapsed ms, want under $at_once_ms"
        echo "$name: status $status after $elapsed ms; stderr:"
        sed 's/^/    /' "$err"
    done
    rm -f "$out" "$err"
}

# ---- under Xvfb ----------------------------------------------------------

probe=${3:-}
headless_frame=${4:-}
reference=${5:-}

# Ends the current demo with $2 (a signal name, or "close") and checks that
# it stops by itself (within ending_ms) with status $3; how soon is printed.
stop_demo() {
    local name=$1 how=$2 want=$3 start status elapsed
    start=$(now_ms)
    if [ "$how" = close ]; then
        "$probe" close "$window" || fail "$name: could not send the close request"
    else
        kill -s "$how" "$demo_pid"
    fi
    wait_for_exit "$demo_pid" "$ending_ms"
    status=$exit_status
    elapsed=$(($(now_ms) - start))
    if [ "$status" = running ]; then
        kill -KILL "$demo_pid"
        wait "$demo_pid" 2>/dev/null
    fi
    demo_pid=""
    [ "$status" = "$want" ] || fail "$name: status $status after $elapsed ms, want $want"
    [ ! -s "$work/$name.err" ] || fail "$name: wrote to stderr: $(cat "$work/$name.err")"
    echo "$name: status $status ${elapsed} ms after $how"
}

# Waits up to $2 ms for the current demo, $1, to end by itself, and checks
# that it ended $3 with 0 and said nothing on stderr; sets plays to the
# names of the scene plays in its stats, $work/$1.json.
wait_for_end() {
    local name=$1 limit=$2 when=$3 status
    wait_for_exit "$demo_pid" "$limit"
    status=$exit_status
    [ "$status" = running ] && kill -KILL "$demo_pid" && wait "$demo_pid" 2>/dev/null
    demo_pid=""
    [ "$status" = 0 ] || fail "$name: status $status $when, want 0"
    [ ! -s "$work/$name.err" ] || fail "$name: wrote to stderr: $(cat "$work/$name.err")"
    plays=$(scene_plays "$work/$name.json")
}

# The virtual X server, the work folder and the reference picture: the
# banner's end, as the headless run computed it.
start_case() {
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed: skipped"
        exit 77
    fi
    for tool in xdotool openbox "$probe" "$headless_frame"; do
        command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
    done
    banner=$(ls "$reference"/*-banner.png 2>/dev/null | head -n 1)
    [ -f "$banner" ] || { echo "no banner picture in '$reference'" >&2; exit 1; }
    work=$(mktemp -d)
    trap cleanup EXIT
    start_xvfb
}

# At speed 10, v typed during the rings, once the window shows a frame (a
# key typed before the first frame enters no path); the window, 1280 x 960
# on a 1600 x 1200 desktop, shows the banner's top 100 rows at scale 2.
typed() {
    start_demo typed --speed 10 --stats-json "$work/typed.json" || return
    wait_for_shown typed || fail "typed: no frame showed"
    for _ in 1 2 3; do xdotool key v; done
    "$probe" match "$window" "$banner" 100 0 0 2 "$patience_ms" || fail "typed: the banner never showed"
    wait_for_end typed $((20000 + patience_ms)) "at the end"
    [ ! -s "$work/typed.out" ] || fail "typed: wrote to stdout: $(cat "$work/typed.out")"
    [ "$plays" = "rings banner bands tunnel " ] || fail "typed: the scenes played were: $plays"
    echo "typed: v skipped to the finale; plays: $plays"
}

# The two ways of drawing: straight into the window (what a software-only
# OpenGL gets) and an OpenGL renderer.
draw_by() {
    if [ "$1" = opengl ]; then
        # Mesa leaks from a driver module it has unloaded by exit, where no
        # suppression can name it; these runs go without the leak check of a
        # sanitizer build.
        export SDL_RENDER_DRIVER=opengl LSAN_OPTIONS="${LSAN_OPTIONS:-}:detect_leaks=0"
    fi
}

# The speed of the cases that look at the banner's top rows again and again
# as the window changes: its 12.8 s last 25.6 s then, time enough for every
# look on a loaded machine, and frames still come 30 times a second.
banner_speed=0.5

# Starts demo $1, drawn the way $2, from the finale at the banner's speed,
# waits for the banner and moves the window to the screen's top left corner.
banner_in_the_corner() {
    local name=$1 way=$2
    draw_by "$way"
    start_demo "$name" --speed "$banner_speed" --press v@0 || return 1
    "$probe" match "$window" "$banner" 100 0 0 2 "$patience_ms" || fail "$name: the banner never showed"
    xdotool windowmove "$window" 0 0
}

# Resized to 1440 x 1080 the picture is fitted to it (2.25 times, as twice
# and then reduced smoothly); z gives scale 2 back, centred with black bars;
# then SIGTERM. (X captures only what lies on the screen, hence the move.)
resized() {
    local way=$1
    banner_in_the_corner "resized-$way" "$way" || return
    xdotool windowsize "$window" 1440 1080
    "$probe" fitted "$window" "$banner" 225 0 0 1440 1080 "$patience_ms" || fail "resized-$way: no fitted picture"
    xdotool key z
    "$probe" match "$window" "$banner" 100 80 60 2 "$patience_ms" ||
        fail "resized-$way: no letterboxed picture after z"
    stop_demo "resized-$way" TERM 143
}

# A window smaller than the picture shows all of it averaged down, not with
# rows left out: at 320 x 240 its top 50 rows are the banner's top 100
# averaged in pairs of rows and columns.
small() {
    local way=$1
    banner_in_the_corner "small-$way" "$way" || return
    xdotool windowsize "$window" 320 240
    "$probe" shrunk "$window" "$banner" 50 320 240 "$patience_ms" || fail "small-$way: no averaged picture at 320 x 240"
    stop_demo "small-$way" TERM 143
}

# A window resized far past any screen, to the most X allows, must not
# bring the drawing down: the program plays on without a word, and the
# picture is back once the window has a usable size again. The resize can
# land at any moment of a frame, the worst being between the program's look
# at the size and the driver's, hence three tries.
huge() {
    local way=$1
    banner_in_the_corner "huge-$way" "$way" || return
    for try in 1 2 3; do
        xdotool windowsize "$window" 32767 32767
        sleep 0.$((2 + try))
        if ! kill -0 "$demo_pid" 2>/dev/null; then
            fail "huge-$way: ended at 32767 x 32767: $(cat "$work/huge-$way.err")"
            break
        fi
        xdotool windowsize "$window" 1440 1080
        "$probe" fitted "$window" "$banner" 225 0 0 1440 1080 "$patience_ms" ||
            fail "huge-$way: no picture after the huge size (try $try)"
    done
    stop_demo "huge-$way" TERM 143
}

# At the period pace, once it plays, SIGINT and the close button end it at
# once.
interrupted() {
    start_demo interrupted || return
    wait_for_shown interrupted || fail "interrupted: no frame showed"
    stop_demo interrupted INT 130
}
closed() {
    start_demo closed || return
    wait_for_shown closed || fail "closed: no frame showed"
    stop_demo closed close 0
}

# The close button before the end with --stats-json: the stats of what
# was played, marked as not complete, and one line that says so.
closed_stats() {
    start_demo closed_stats --stats-json "$work/closed.json" || return
    wait_for_shown closed_stats || fail "closed_stats: no frame showed"
    "$probe" close "$window" || fail "closed_stats: could not send the close request"
    wait_for_exit "$demo_pid" "$ending_ms"
    [ "$exit_status" = running ] && kill -KILL "$demo_pid" && wait "$demo_pid" 2>/dev/null
    demo_pid=""
    [ "$exit_status" = 0 ] || fail "closed_stats: status $exit_status, want 0"
    grep -q '"complete": false' "$work/closed.json" 2>/dev/null ||
        fail "closed_stats: no stats marked not complete"
    grep -Eq '"presents": [1-9]' "$work/closed.json" 2>/dev/null ||
        fail "closed_stats: the stats count no present"
    [ "$(wc -l <"$work/closed_stats.err")" = 1 ] &&
        grep -q '^vgademo: the window was closed before the end; .*closed.json has the stats' \
            "$work/closed_stats.err" || fail "closed_stats: said '$(cat "$work/closed_stats.err")'"
    echo "closed_stats: status $exit_status, $(cat "$work/closed_stats.err")"
}

# A window destroyed from outside, with no window manager and under one
# ($1 = managed): the program's own words, not Xlib's, status 1 before the
# patience runs out (under a window manager SDL's teardown once waited for
# ever, deaf to SIGINT and SIGTERM), and the stats of what was played
# written all the same, marked not complete.
destroyed() {
    local name=destroyed
    if [ "${1:-}" = managed ]; then
        name=destroyed_managed
        start_window_manager
    fi
    start_demo "$name" --stats-json "$work/$name.json" || return
    wait_for_shown "$name" || fail "$name: no frame showed"
    xdotool windowclose "$window" 2>/dev/null || fail "$name: xdotool could not destroy the window"
    wait_for_exit "$demo_pid" "$patience_ms"
    if [ "$exit_status" = running ]; then
        fail "$name: still running $((patience_ms / 1000)) s after its window was destroyed"
        kill -TERM "$demo_pid"
        wait_for_exit "$demo_pid" "$ending_ms"
        [ "$exit_status" = running ] && fail "$name: SIGTERM does not stop it" && kill -KILL "$demo_pid" &&
            wait "$demo_pid" 2>/dev/null
    fi
    demo_pid=""
    [ "$exit_status" = 1 ] || fail "$name: status $exit_status, want 1"
    [ "$(head -n 1 "$work/$name.err")" = "Illegal function call" ] &&
        sed -n 2p "$work/$name.err" | grep -q "destroyed from outside" ||
        fail "$name: said '$(cat "$work/$name.err")'"
    grep -q '"complete": false' "$work/$name.json" 2>/dev/null && grep -Eq '"presents": [1-9]' "$work/$name.json" ||
        fail "$name: no stats of what was played"
    echo "$name: status $exit_status, $(sed -n 2p "$work/$name.err")"
}

# Keys held down before the window opens and gets the focus ($1 = managed:
# under a window manager) are no presses: q does not quit and s saves no
# picture until they are released and pressed again.
held_keys() {
    local name=held_keys shots
    if [ "${1:-}" = managed ]; then
        name=held_keys_managed
        start_window_manager
    fi
    cd "$work" || return  # where s saves its pictures
    xdotool keydown q s
    start_demo "$name" --speed 5 || { xdotool keyup q s; return; }
    sleep 1
    kill -0 "$demo_pid" 2>/dev/null || fail "$name: the held q quit at once"
    shots=$(ls "$work"/vgademo-*.png 2>/dev/null | wc -l)
    [ "$shots" = 0 ] || fail "$name: the held s saved $shots picture(s)"
    xdotool keyup q s
    sleep 0.2
    xdotool key s
    local start
    start=$(now_ms)
    until ls "$work"/vgademo-*.png >/dev/null 2>&1 || (($(now_ms) - start > patience_ms)); do
        sleep 0.01
    done
    ls "$work"/vgademo-*.png >/dev/null 2>&1 || fail "$name: s pressed after the release saved no picture"
    xdotool key q
    wait_for_exit "$demo_pid" "$ending_ms"
    [ "$exit_status" = running ] && kill -KILL "$demo_pid" && wait "$demo_pid" 2>/dev/null
    demo_pid=""
    [ "$exit_status" = 0 ] || fail "$name: q pressed after the release: status $exit_status, want 0"
    echo "$name: held q and s did nothing; pressed again, s saved a picture and q quit"
}

# At the period pace the title names the scene. Pause freezes the picture
# and says so; the v that ends the pause is not queued, so the rings do not
# skip (the stats of the whole run, written after --to 3 closed the
# window, still have all nine plays).
paused() {
    start_demo paused --to 3 --stats-json "$work/paused.json" || return
    wait_for_title "vgademo — rings" || fail "paused: the title does not name the rings"
    xdotool key Pause
    wait_for_title "vgademo — paused" || fail "paused: the title does not say paused"
    "$probe" still "$window" 1000 >/dev/null || fail "paused: the picture moved while paused"
    xdotool key v
    wait_for_title "vgademo — rings" || fail "paused: v did not end the pause"
    "$probe" moves "$window" "$patience_ms" || fail "paused: the picture stood still after the pause"
    wait_for_end paused $((3000 + patience_ms)) "after --to 3"
    [ "$plays" = "rings spokes bands squares greetings curves banner bands tunnel " ] ||
        fail "paused: the v that ended the pause reached the queue; plays: $plays"
    grep -q '"to_ns": *3000000000' "$work/paused.json" || fail "paused: the stats lack the range"
    echo "paused: froze for a second, v resumed without skipping, ended after --to 3"
}

# Under a 300 KiB stack, as the headless runs are checked too, the window and
# the producer behind it play to the end (--to 2) with status 0.
small_stack() {
    (ulimit -s 300 && exec "$vgademo" --scale 1 --to 2 --speed 4 >"$work/small_stack.out" 2>"$work/small_stack.err") &
    demo_pid=$!
    wait_for_end small_stack "$patience_ms" "under a 300 KiB stack"
    echo "small_stack: the window played to --to 2 within a 300 KiB stack"
}

# --from curves shows the first frame the curves scene presents, pixel for
# pixel as the headless run computes it (at a slow speed the picture stays
# long enough to be captured). How soon it shows is a figure printed here
# and measured by bench/window_start.sh, not a check: a loaded machine
# would fail a timed one.
from() {
    local curves_ns launched appeared shown
    curves_ns=$("$vgademo" --list-scenes | awk '$2 == "curves" { sub(/\./, "", $3); sub(/^0+/, "", $3); print $3; exit }')
    "$headless_frame" "$curves_ns" "$work/curves.png" || fail "no headless frame at $curves_ns ns"
    launched=$(now_ms)
    start_demo from --from curves --speed 0.05 || return
    appeared=$(now_ms)
    "$probe" match "$window" "$work/curves.png" 480 0 0 2 "$patience_ms" >/dev/null ||
        fail "from: the curves' first frame never showed"
    shown=$(now_ms)
    wait_for_title "vgademo — curves" || fail "from: the title does not name the curves"
    echo "from: curves' first frame $((shown - launched)) ms after launch, $((shown - appeared)) ms after the window appeared"
    stop_demo from TERM 143
}

# Alt+Enter fills the 1600 x 1200 screen with the picture fitted to it, z
# centres it at the whole factor, and a second Alt+Enter gives the window
# back.
toggled() {
    start_window_manager
    start_demo toggled --speed "$banner_speed" --press v@0 || return
    "$probe" match "$window" "$banner" 100 0 0 2 "$patience_ms" || fail "toggled: the banner never showed"
    xdotool windowactivate --sync "$window" 2>/dev/null
    xdotool key --window "$window" alt+Return
    wait_for_size 1600x1200 || fail "toggled: Alt+Enter did not fill the screen"
    "$probe" fitted "$window" "$banner" 250 0 0 1600 1200 "$patience_ms" || fail "toggled: no fitted picture in fullscreen"
    xdotool key --window "$window" z
    "$probe" match "$window" "$banner" 100 160 120 2 "$patience_ms" || fail "toggled: no centred picture in fullscreen after z"
    xdotool key --window "$window" alt+Return
    wait_for_size 1280x960 || fail "toggled: a second Alt+Enter did not give the window back"
    "$probe" match "$window" "$banner" 100 0 0 2 "$patience_ms" || fail "toggled: no picture after fullscreen"
    stop_demo toggled TERM 143
}

# --fullscreen starts filled, the picture fitted to the screen.
fullscreen() {
    start_window_manager
    start_demo fullscreen --fullscreen --speed "$banner_speed" --press v@0 || return
    wait_for_size 1600x1200 || fail "fullscreen: --fullscreen did not fill the screen"
    "$probe" fitted "$window" "$banner" 250 0 0 1600 1200 "$patience_ms" || fail "fullscreen: no fitted picture"
    stop_demo fullscreen TERM 143
}

case "$which" in
    no_display) no_display ;;
    typed | interrupted | closed | closed_stats | destroyed | paused | from | toggled | fullscreen | small_stack)
        start_case
        "$which"
        ;;
    destroyed_managed)
        start_case
        destroyed managed
        ;;
    held_keys | held_keys_managed)
        start_case
        held_keys "${which#held_keys_}"
        ;;
    resized_framebuffer | resized_opengl | small_framebuffer | small_opengl | huge_framebuffer | huge_opengl)
        start_case
        "${which%_*}" "${which#*_}"
        ;;
    *)
        echo "usage: $0 no_display VGADEMO | $0 CASE VGADEMO X11_PROBE HEADLESS_FRAME REFERENCE" >&2
        exit 2
        ;;
esac
if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks of $which passed"
