#!/usr/bin/env bash
# The window when X takes it away, under a virtual X server of its own:
#
#   x_connection_test.sh CASE VGADEMO X11_PROBE
#     killed            the server drops the program's connection (xdotool
#                       windowkill) once the greetings have ended: the
#                       program's own words, not Xlib's, status 1, and the
#                       outputs of what was played (the stats marked not
#                       complete, the calls, the greetings' snapshot);
#     server_ended      the X server itself ends: the same, for the stats;
#     remapped_managed  under a window manager that destroys its frame as
#                       the window is unmapped (openbox), many unmap and map
#                       cycles are no error: the picture plays on and the
#                       close button ends the run with 0 and not a word.
#   Exits 77 (skipped) when Xvfb is not installed.
set -uo pipefail

which=${1:-}
vgademo=${2:-}
probe=${3:-}
failures=0
slowdown=${VGADEMO_SLOWDOWN:-1}

# shellcheck source=x_session.sh
. "$(dirname "$0")/x_session.sh"

start_case() {
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    for tool in xdotool openbox "$probe"; do
        command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap cleanup EXIT
    start_xvfb
}

# Waits up to $2 ms for the window's title to become $1.
wait_for_title_within() {
    local want=$1 limit=$2 start
    start=$(now_ms)
    while (($(now_ms) - start < limit)); do
        [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$want" ] && return 0
        kill -0 "$demo_pid" 2>/dev/null || return 1
        sleep 0.01
    done
    return 1
}

# Waits up to $2 ms for the frames the window shows to pass $1 lines.
wait_for_frames_past() {
    local count=$1 limit=$2 start
    start=$(now_ms)
    while (($(now_ms) - start < limit)); do
        (($(wc -l <"$work/$name.frames") > count)) && return 0
        sleep 0.01
    done
    return 1
}

# Waits up to $1 ms for the window to be mapped and viewable.
wait_for_viewable() {
    local limit=$1 start
    start=$(now_ms)
    while (($(now_ms) - start < limit)); do
        xdotool search --onlyvisible --name '^vgademo( |$)' 2>/dev/null | grep -qx "$window" && return 0
        sleep 0.01
    done
    return 1
}

# Waits for the current demo to end after the display went away: it writes
# what it played first, which a loaded machine may take seconds over.
wait_for_lost_end() {
    wait_for_exit "$demo_pid" $((20000 * slowdown))
    if [ "$exit_status" = running ]; then
        fail "$name: still running 20 s after the display was lost"
        kill -KILL "$demo_pid"
        wait "$demo_pid" 2>/dev/null
    fi
    demo_pid=""
}

# What a run that lost its display says: the fixed message, the reason in
# the program's words, and the line about the stats; nothing of Xlib's.
check_lost_words() {
    local err=$work/$name.err
    [ "$exit_status" = 1 ] || fail "$name: status $exit_status, want 1"
    [ "$(head -n 1 "$err")" = "Illegal function call" ] || fail "$name: first line '$(head -n 1 "$err")'"
    sed -n 2p "$err" | grep -Eq '^the display :[0-9]+ was lost' || fail "$name: second line '$(sed -n 2p "$err")'"
    grep -Eqi 'XIO|X connection|fatal IO' "$err" && fail "$name: Xlib's own words: $(cat "$err")"
    [ "$(wc -l <"$err")" = 3 ] || fail "$name: said '$(cat "$err")'"
}

# The stats in $1 are those of what was played, marked not complete.
check_cut_short_stats() {
    grep -q '"complete": false' "$1" 2>/dev/null && grep -Eq '"presents": [1-9]' "$1" ||
        fail "$name: no stats of what was played in $(basename "$1")"
}

killed() {
    name=killed
    start_demo killed --scale 1 --from greetings --speed 4 --stats-json "$work/s.json" --calls "$work/c.jsonl" \
        --snapshots "$work/sn" || return
    wait_for_title_within "vgademo — curves" $((20000 * slowdown)) || fail "killed: the curves never showed"
    xdotool windowkill "$window" || fail "killed: xdotool could not kill the connection"
    wait_for_lost_end
    check_lost_words
    check_cut_short_stats "$work/s.json"
    [ -s "$work/c.jsonl" ] && python3 -c 'import json, sys; [json.loads(line) for line in open(sys.argv[1])]' \
        "$work/c.jsonl" || fail "killed: no calls written"
    [ -f "$work/sn/05-greetings.png" ] || fail "killed: no snapshot of the greetings: $(ls "$work/sn" 2>&1)"
    echo "killed: status $exit_status, $(sed -n 2p "$work/killed.err"); $(wc -l <"$work/c.jsonl") calls"
}

server_ended() {
    name=server_ended
    start_demo server_ended --scale 1 --stats-json "$work/s.json" || return
    wait_for_frames_past 0 $((10000 * slowdown)) || fail "server_ended: no frame showed"
    kill -TERM "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
    wait_for_lost_end
    check_lost_words
    check_cut_short_stats "$work/s.json"
    echo "server_ended: status $exit_status, $(sed -n 2p "$work/server_ended.err")"
}

remapped_managed() {
    name=remapped_managed
    local cycles=500
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    # The manager is up once it answers for its desktops; the window it then
    # frames as it maps it.
    for _ in $(seq 1000); do
        xdotool get_num_desktops >/dev/null 2>&1 && break
        sleep 0.01
    done
    start_demo remapped_managed --scale 1 || return
    wait_for_frames_past 0 $((10000 * slowdown)) || fail "remapped_managed: no frame showed"
    for ((i = 1; i <= cycles; i++)); do
        xdotool windowunmap "$window" 2>/dev/null
        xdotool windowmap "$window" 2>/dev/null
        kill -0 "$demo_pid" 2>/dev/null || break
    done
    if ! kill -0 "$demo_pid" 2>/dev/null; then
        wait "$demo_pid"
        fail "remapped_managed: ended with status $? after $i cycles: $(cat "$work/$name.err")"
        demo_pid=""
        return
    fi
    # The manager maps the window again in its own time.
    wait_for_viewable $((5000 * slowdown)) || fail "remapped_managed: the window was left unmapped"
    "$probe" moves "$window" $((5000 * slowdown)) || fail "remapped_managed: the picture stands still"
    "$probe" close "$window" || fail "remapped_managed: could not send the close request"
    wait_for_exit "$demo_pid" $((2 * at_once_ms))
    [ "$exit_status" = running ] && kill -KILL "$demo_pid" && wait "$demo_pid" 2>/dev/null
    demo_pid=""
    [ "$exit_status" = 0 ] || fail "remapped_managed: closed with status $exit_status, want 0"
    [ ! -s "$work/$name.err" ] || fail "remapped_managed: said '$(cat "$work/$name.err")'"
    echo "remapped_managed: $cycles unmap and map cycles, then closed with status $exit_status"
}

case "$which" in
    killed | server_ended | remapped_managed)
        start_case
        "$which"
        ;;
    *)
        echo "usage: $0 killed|server_ended|remapped_managed VGADEMO X11_PROBE" >&2
        exit 2
        ;;
esac
if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all checks of $which passed"
