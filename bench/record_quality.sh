#!/usr/bin/env bash
# What each video format and --quality level costs for the full path at the
# default scale 2: wall seconds, processor seconds (user and system, all
# threads: what a busier or smaller machine feels), megabytes, and the share
# of pixels whose
# attribute differs from the lossless .mkv (each pixel mapped back through
# the palette as the recording checks do), then the defaults' targets.
#   bench/record_quality.sh BUILD/vgademo
# Takes about ten minutes: every file is decoded again for the comparison.
set -euo pipefail
vgademo=$(realpath "$1")
check="/usr/bin/python3 $(cd "$(dirname "$0")/.." && pwd)/tests/record/check_recording.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
"$vgademo" --headless --stats-json full.json
digest=$(/usr/bin/python3 -c "import json; print(json.load(open('full.json'))['frames_sha256'])")

declare -A seconds processor megabytes
record() {  # record FILE LEVEL: the seconds and megabytes of one recording
  local file=$1 level=$2 start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%U %S" -o time.txt "$vgademo" --record "$file" --quality "$level" 2>/dev/null
  end=$(date +%s.%N)
  seconds[$file]=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }')
  processor[$file]=$(awk '{ printf "%.0f", $1 + $2 }' time.txt)
  megabytes[$file]=$(awk -v b="$(stat -c %s "$file")" 'BEGIN { printf "%.1f", b / 1e6 }')
}

record lossless.mkv lossless
# The lossless file is the reference: its frames are the run's own.
$check digest lossless.mkv "$digest" >/dev/null ||
  { echo "lossless.mkv is not the run's frames" >&2; exit 1; }
echo "| format | --quality | seconds | processor seconds | MB | pixels off |"
echo "|---|---|---:|---:|---:|---:|"
echo "| .mkv | lossless | ${seconds[lossless.mkv]} | ${processor[lossless.mkv]} | ${megabytes[lossless.mkv]} | 0 |"
for entry in mp4:small mp4:balanced mp4:high mp4:lossless webm:small webm:balanced webm:high; do
  format=${entry%%:*} level=${entry#*:} file="$level.${entry%%:*}"
  record "$file" "$level"
  off=$($check share-off "$file" lossless.mkv 2)
  echo "| .$format | $level | ${seconds[$file]} | ${processor[$file]} | ${megabytes[$file]} | $off % |"
done

verdict() {  # verdict NAME FILE MB SECONDS
  local result
  result=$(awk -v mb="${megabytes[$2]}" -v s="${seconds[$2]}" -v want_mb="$3" -v want_s="$4" \
    'BEGIN { print (mb <= want_mb && s <= want_s) ? "met" : "MISSED" }')
  echo "$1: ${megabytes[$2]} MB in ${seconds[$2]} s (target: at most $3 MB in $4 s): $result"
}
echo
echo "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg) (the seconds grow with it)"
verdict ".mp4 by default" balanced.mp4 50 12
verdict ".webm by default" balanced.webm 60 25
echo ".mkv: exact (its frames' digest is the run's), in ${seconds[lossless.mkv]} s (target: at most 15 s):" \
  "$(awk -v s="${seconds[lossless.mkv]}" 'BEGIN { print s <= 15 ? "met" : "MISSED" }')"
