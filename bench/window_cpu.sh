#!/usr/bin/env bash
# Processor time of the window at the period pace, as a share of one core:
# the demo plays the full path at --speed 1 and --scale 2 on a virtual X
# server (Xvfb), and its user and system time over SECONDS (default 20) of
# wall time, from 3 s after it starts, is printed for each of RUNS runs
# (default 3).
# Usage: bench/window_cpu.sh BUILD/vgademo [SECONDS] [RUNS]
set -euo pipefail
demo=${1:?usage: $0 VGADEMO [SECONDS] [RUNS]}
seconds=${2:-20}
runs=${3:-3}
bench=window_cpu
# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"

ticks_per_second=$(getconf CLK_TCK)
# User plus system time of a process so far, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

for run in $(seq "$runs"); do
    "$demo" --speed 1 --scale 2 >/dev/null &
    demo_pid=$!
    sleep 3
    before=$(cpu_ticks "$demo_pid")
    start=$(date +%s%N)
    sleep "$seconds"
    after=$(cpu_ticks "$demo_pid")
    end=$(date +%s%N)
    kill "$demo_pid"
    wait "$demo_pid" 2>/dev/null || true
    demo_pid=
    awk -v ticks=$((after - before)) -v hz="$ticks_per_second" -v ns=$((end - start)) -v r="$run" \
        'BEGIN { printf "run %d: %.2f s of processor time over %.2f s: %.2f %% of one core\n", r, ticks / hz, ns / 1e9, 100 * ticks / hz / (ns / 1e9) }'
done
