#!/usr/bin/env bash
# How soon the window shows its first picture with --from curves, on a
# virtual X server (Xvfb): the time from the window appearing to the first
# frame shown (the program notes each frame it shows in the file named by
# VGADEMO_SHOWN_FRAMES), for each of RUNS runs (default 5).
# Usage: bench/window_start.sh BUILD/vgademo [RUNS]
set -euo pipefail
demo=${1:?usage: $0 VGADEMO [RUNS]}
runs=${2:-5}
command -v xdotool >/dev/null || { echo "window_start: xdotool is not installed" >&2; exit 1; }
bench=window_start
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
frames=$(mktemp)
trap 'kill $demo_pid $server 2>/dev/null || true; rm -f "$frames"' EXIT

now_ns() { date +%s%N; }
for run in $(seq "$runs"); do
    rm -f "$frames"
    launched=$(now_ns)
    VGADEMO_SHOWN_FRAMES="$frames" "$demo" --from curves >/dev/null &
    demo_pid=$!
    until xdotool search --onlyvisible --name '^vgademo' >/dev/null 2>&1 || ! kill -0 "$demo_pid"; do sleep 0.002; done
    appeared=$(now_ns)
    until [ -s "$frames" ] || ! kill -0 "$demo_pid"; do sleep 0.002; done
    shown=$(now_ns)
    kill "$demo_pid"
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=
    awk -v a=$((appeared - launched)) -v s=$((shown - appeared)) -v r="$run" \
        'BEGIN { printf "run %d: window %.0f ms after launch, first frame %.0f ms after the window\n", r, a / 1e6, s / 1e6 }'
done
