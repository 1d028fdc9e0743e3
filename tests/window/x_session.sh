# Helpers for the window's checks under a virtual X server, sourced by a
# test script that sets vgademo, probe and work (a folder of its own) and
# counts failures in $failures.

# shellcheck source=../shell/helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../shell/helpers.sh"

# How long "ends at once" may take: a second in a plain build. A sanitizer
# build (VGADEMO_SLOWDOWN) also looks for leaks as it ends, which on a
# loaded machine alone can take over a second.
at_once_ms=$((1000 * ${VGADEMO_SLOWDOWN:-1}))
# How long a program told to end (a signal, the close button, a key) may
# take before it counts as hanging: it leaves at once, but on a machine
# whose every core is busy twice over its leaving (SDL's and Mesa's
# teardown, a sanitizer build's leak check over the path produced ahead)
# can take many times that.
ending_ms=$((10 * at_once_ms))

# How long a wait for what the window should show may take before it counts
# as a fault: long enough for a machine whose every core is busy twice over
# (a program there may get a third of a core), so that only a window that
# never shows it reaches it. A wait ends as soon as the window shows it.
patience_ms=$((60000 * ${VGADEMO_SLOWDOWN:-1}))

work=""
xvfb_pid=""
demo_pid=""
wm_pid=""

# What a test script leaves behind: the demo, the window manager, the
# server and the work folder (trap cleanup EXIT).
cleanup() {
    [ -n "$demo_pid" ] && kill -KILL "$demo_pid" 2>/dev/null && wait "$demo_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    remove_work
}

# A server of its own on a free display (-displayfd), its screen $1
# (WIDTHxHEIGHT, 1600x1200 by default); -noreset keeps it up between one
# client and the next.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1600x1200}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    local start
    start=$(now_ms)
    until [ -s "$work/display" ] || (($(now_ms) - start > patience_ms)); do
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.01
    done
    if [ ! -s "$work/display" ]; then
        cat "$work/xvfb.log" >&2
        echo "Xvfb did not start" >&2
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
    unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
}

# Starts vgademo with the given options, the frames it shows recorded in
# $work/NAME.frames, and waits until its window is on the screen; sets
# demo_pid and window.
start_demo() {
    local name=$1
    shift
    VGADEMO_SHOWN_FRAMES="$work/$name.frames" "$vgademo" "$@" >"$work/$name.out" 2>"$work/$name.err" &
    demo_pid=$!
    window=""
    local start
    start=$(now_ms)
    while (($(now_ms) - start <= patience_ms)); do
        window=$(xdotool search --onlyvisible --name '^vgademo( |$)' 2>/dev/null | head -n 1)
        [ -n "$window" ] && return 0
        kill -0 "$demo_pid" 2>/dev/null || break
        sleep 0.005
    done
    fail "$name: no window appeared"
    # What the server holds, for the reason.
    command -v xwininfo >/dev/null && xwininfo -root -tree | grep -i vgademo >&2
    cat "$work/$name.err" >&2
    return 1
}

# Waits for demo $1 to show its first frame (a key typed before it enters no
# path).
wait_for_shown() {
    local start
    start=$(now_ms)
    until [ -s "$work/$1.frames" ]; do
        (($(now_ms) - start > patience_ms)) && return 1
        sleep 0.005
    done
}

# Ends the current demo with a signal if it still runs.
end_demo() {
    [ -n "$demo_pid" ] || return 0
    kill -TERM "$demo_pid" 2>/dev/null
    wait_for_exit "$demo_pid" "$ending_ms"
    [ "$exit_status" = running ] && kill -KILL "$demo_pid" && wait "$demo_pid" 2>/dev/null
    demo_pid=""
}

# Waits up to $2 ms (the patience by default) for the window's title to
# become $1.
wait_for_title() {
    local want=$1 limit=${2:-$patience_ms} title="" start
    start=$(now_ms)
    while :; do
        title=$(xdotool getwindowname "$window" 2>/dev/null)
        [ "$title" = "$want" ] && return 0
        (($(now_ms) - start > limit)) && break
        sleep 0.005
    done
    echo "title is '$title', want '$want'" >&2
    return 1
}

# Waits for the window to take the size $1 (WIDTHxHEIGHT).
wait_for_size() {
    local want=$1 size="" start
    start=$(now_ms)
    while :; do
        size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: *//p')
        [ "$size" = "$want" ] && return 0
        (($(now_ms) - start > patience_ms)) && break
        sleep 0.005
    done
    echo "window is $size, want $want" >&2
    return 1
}

# A window manager of the case's own (fullscreen needs one), once it manages
# the screen: a window opened before it would be left unmanaged.
start_window_manager() {
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    "$probe" managed "$patience_ms" || { cat "$work/wm.log" >&2; fail "the window manager did not start"; }
}
