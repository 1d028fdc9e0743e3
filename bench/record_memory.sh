#!/usr/bin/env bash
# The peak memory and time of a whole-path recording, per format:
#   bench/record_memory.sh BUILD/vgademo [TARGET...]    (default: full.webm)
# Records each target three times at its default scale and prints the
# middle wall time and the largest peak resident size (GNU time's figure).
set -euo pipefail
vgademo=$(realpath "$1")
shift
[ $# -gt 0 ] || set -- full.webm
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for target in "$@"; do
  times=() peak=0
  for run in 1 2 3; do
    /usr/bin/time -f '%e %M' -o measure "$vgademo" --headless --record "$target" 2>/dev/null
    read -r seconds kilobytes <measure
    times+=("$seconds")
    [ "$kilobytes" -gt "$peak" ] && peak=$kilobytes
    rm -rf "$target"
  done
  middle=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)
  awk -v t="$target" -v s="$middle" -v k="$peak" \
    'BEGIN { printf "%-10s %6.1f s  %5.0f frames/s  peak %5.0f MB\n", t, s, 8809 / s, k / 1024 }'
done
