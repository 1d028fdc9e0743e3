#!/usr/bin/env bash
# How long --record takes for the full path, per format, on this machine:
#   bench/record_bench.sh BUILD/vgademo
# Prints the wall seconds of each recording and its frames per second.
set -euo pipefail
vgademo=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for target in full.mp4 full.gif frames/ full.mkv full.webm; do
  start=$(date +%s.%N)
  "$vgademo" --record "$target" 2>/dev/null
  end=$(date +%s.%N)
  awk -v t="$target" -v s="$start" -v e="$end" 'BEGIN { printf "%-10s %6.1f s  %5.0f frames/s\n", t, e - s, 8809 / (e - s) }'
  rm -rf "$target"
done
