#!/usr/bin/env bash
# Wall time of complete runs of a vgademo binary, as a user starts them:
# min and median of RUNS runs (default 9) for the full headless path, the
# skip at the start (v@0), and the full path with its stats written.
# Usage: bench/time_runs.sh BUILD/vgademo [RUNS]
set -euo pipefail
demo=${1:?usage: $0 VGADEMO [RUNS]}
runs=${2:-9}
stats=$(mktemp)
trap 'rm -f "$stats"' EXIT

measure() {
    local label=$1
    shift
    local times=()
    for _ in $(seq "$runs"); do
        local start end
        start=$(date +%s%N)
        "$demo" "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" -v n="$runs" '
        { t[NR] = $1 }
        END { printf "%-22s min %7.3f s   median %7.3f s   (%d runs)\n", label, t[1] / 1e6, t[int((n + 1) / 2)] / 1e6, n }'
}

measure "--headless" --headless
measure "--headless --press v@0" --headless --press v@0
measure "--headless --stats-json" --headless --stats-json "$stats"
