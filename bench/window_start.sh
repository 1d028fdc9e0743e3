#!/usr/bin/env bash
# How soon the window shows its first picture with --from curves, on a
# virtual X server (Xvfb): the time from the window appearing to the first
# frame shown (the program notes each frame it shows in the file named by
# VGADEMO_SHOWN_FRAMES), for each of RUNS runs (default 5).
# Usage: bench/window_start.sh BUILD/vgademo [RUNS]
set -euo pipefail
demo=${1:?usage: $0 VGADEMO [RUNS]}
runs=${2:-5}
command -v Xvfb >/dev/null || { echo "window_start: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "window_start: xdotool is not installed" >&2; exit 1; }

server=
demo_pid=
work=$(mktemp -d)
trap 'kill $demo_pid $server 2>/dev/null || true; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/display")

now_ns() { date +%s%N; }
for run in $(seq "$runs"); do
    rm -f "$work/frames"
    launched=$(now_ns)
    VGADEMO_SHOWN_FRAMES="$work/frames" "$demo" --from curves >/dev/null &
    demo_pid=$!
    until xdotool search --onlyvisible --name '^vgademo' >/dev/null 2>&1; do sleep 0.002; done
    appeared=$(now_ns)
    until [ -s "$work/frames" ]; do sleep 0.002; done
    shown=$(now_ns)
    kill "$demo_pid"
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=
    awk -v a=$((appeared - launched)) -v s=$((shown - appeared)) -v r="$run" \
        'BEGIN { printf "run %d: window %.0f ms after launch, first frame %.0f ms after the window\n", r, a / 1e6, s / 1e6 }'
done
