#!/usr/bin/env bash
# What the AV1 encoder's threads cost: a WebM recording pinned to 1, 2, 5
# and 15 cores (the encoder runs one thread set per usable core), and one on
# every core under a limit on address space, which the program fits by
# running fewer threads:
#   bench/encoder_threads.sh BUILD/vgademo [LIMIT_KB] [WORDS...]
# LIMIT_KB defaults to 1000000 (ulimit -v); WORDS to the whole path. Prints
# each run's wall time, peak address space (what ulimit -v counts) and peak
# resident memory (what a control group counts). Counts above the machine's
# cores are left out.
set -euo pipefail
vgademo=$(realpath "${1:?usage: $0 VGADEMO [LIMIT_KB] [WORDS...]}")
limit=${2:-1000000}
shift $(($# >= 2 ? 2 : 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mapfile -t cores < <(taskset -pc $$ | sed 's/.*: //' | tr ',' '\n' |
  awk -F- '{ for (c = $1; c <= ($2 == "" ? $1 : $2); ++c) print c }')

# run LABEL COMMAND...: the recording, its peaks read from /proc while it runs.
run() {
  local label=$1 start end peak=0 resident=0 pid line
  shift
  start=$(date +%s%N)
  "$@" --record w.webm "${words[@]}" 2>"$work/said" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    # A child (the shell that sets the limit) may stand between.
    for line in $(pgrep -P "$pid" -x vgademo) "$pid"; do
      read -r vm rss < <(awk '/^VmPeak/ { p = $2 } /^VmHWM/ { h = $2 } END { print p + 0, h + 0 }' \
        "/proc/$line/status" 2>/dev/null || echo 0 0)
      ((vm > peak)) && peak=$vm
      ((rss > resident)) && resident=$rss
    done
    sleep 0.05
  done
  local status=0
  wait "$pid" || status=$?
  end=$(date +%s%N)
  if [ "$status" -ne 0 ]; then
    printf '%-28s failed (%s): %s\n' "$label" "$status" "$(tail -1 "$work/said")"
  else
    awk -v l="$label" -v t="$(((end - start) / 1000000))" -v p="$peak" -v r="$resident" \
      'BEGIN { printf "%-28s %7.1f s  address space %5.0f MB  resident %5.0f MB\n", l, t / 1000, p / 1024, r / 1024 }'
  fi
  rm -f w.webm
}

words=("$@")
for count in 1 2 5 15; do
  [ "$count" -le "${#cores[@]}" ] || continue
  pinned=$(IFS=,; echo "${cores[*]:0:$count}")
  run "$count thread(s)" taskset -c "$pinned" "$vgademo"
done
run "${#cores[@]} cores, ulimit -v $limit" bash -c "ulimit -v $limit && exec \"\$0\" \"\$@\"" "$vgademo"
