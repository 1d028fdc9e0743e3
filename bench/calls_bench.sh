#!/usr/bin/env bash
# What --calls costs: a whole run's calls written to a file against a plain
# headless run, the middle of RUNS runs (default 5) of each:
#   bench/calls_bench.sh BUILD/vgademo [RUNS] [FOLDER]
# The file goes to FOLDER (default: a new temporary folder), so a disk of
# one's choice can be measured. Prints both times, their ratio, the lines
# and the file's size; exits 1 when the ratio is above 4.
set -euo pipefail
vgademo=$(realpath "${1:?usage: $0 VGADEMO [RUNS] [FOLDER]}")
runs=${2:-5}
work=$(mktemp -d "${3:-${TMPDIR:-/tmp}}/vgademo-calls-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The middle wall time, in seconds, of $runs runs of the arguments given.
middle_time() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$vgademo" "$@" >/dev/null
    end=$(date +%s%N)
    times+=($((end - start)))
    rm -f "$work/calls.jsonl"
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" '{ t[NR] = $1 } END { printf "%.3f", t[int((n + 1) / 2)] / 1e9 }'
}

plain=$(middle_time --headless)
calls=$(middle_time --headless --calls "$work/calls.jsonl")
"$vgademo" --headless --calls "$work/calls.jsonl"
lines=$(wc -l <"$work/calls.jsonl")
bytes=$(stat -c %s "$work/calls.jsonl")
awk -v plain="$plain" -v calls="$calls" -v lines="$lines" -v bytes="$bytes" -v runs="$runs" 'BEGIN {
  ratio = calls / plain
  printf "--headless                %7.3f s   (middle of %d runs)\n", plain, runs
  printf "--headless --calls FILE   %7.3f s   %.1f x the plain run (at most 4)\n", calls, ratio
  printf "the calls of a whole run  %d lines, %.1f MB (%.0f bytes a line)\n", lines, bytes / 1e6, bytes / lines
  exit ratio > 4 ? 1 : 0
}'
