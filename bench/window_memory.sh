#!/usr/bin/env bash
# Peak resident memory of a window run of the full path (the producer's
# keyframes and drawing log included) on a virtual X server (Xvfb): the
# demo plays at --speed SPEED (default 10) to its end, seeking 5 s back
# and 5 s ahead on the way, and the kernel's high-water mark (VmHWM) is
# followed until it ends, for each of RUNS runs (default 3).
# Usage: bench/window_memory.sh BUILD/vgademo [SPEED] [RUNS]
set -euo pipefail
demo=${1:?usage: $0 VGADEMO [SPEED] [RUNS]}
speed=${2:-10}
runs=${3:-3}
command -v xdotool >/dev/null || { echo "window_memory: xdotool is not installed" >&2; exit 1; }
bench=window_memory
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"

for run in $(seq "$runs"); do
    "$demo" --speed "$speed" >/dev/null &
    demo_pid=$!
    peak=0
    seconds=0
    while kill -0 "$demo_pid" 2>/dev/null; do
        hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$demo_pid/status" 2>/dev/null || echo 0)
        [ -n "$hwm" ] && ((hwm > peak)) && peak=$hwm
        # Now and then a seek: every frame stays within reach.
        ((seconds % 20 == 10)) && xdotool key Left Right 2>/dev/null
        sleep 0.1
        seconds=$((seconds + 1))
    done
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=
    awk -v kb="$peak" -v r="$run" 'BEGIN { printf "run %d: peak resident memory %.1f MB\n", r, kb / 1024 }'
done
