#!/usr/bin/env bash
# The margin check. On a pinned path, vgademo_margin plays with every
# rounding checked against its error bound and must give the golden frames.
# The control plays the skip at the start with single-precision evaluation
# and must be caught, naming the scene and the source line.
# Usage: margin_test.sh full|skip_at_start|control VGADEMO_MARGIN CHECK_DIGESTS GOLDEN_DIGESTS
set -euo pipefail
what=$1 demo=$2 check=$3 golden=$4
# shellcheck source=../shell/helpers.sh
. "$(dirname "$0")/../shell/helpers.sh"
make_work_folder

case "$what" in
  full | skip_at_start)
    presses=()
    [ "$what" = skip_at_start ] && presses=(--press v@0)
    "$demo" --headless --stats-json "$work/stats.json" "${presses[@]}"
    "$check" "$golden" "$what" "$work/stats.json"
    ;;
  control)
    if VGA_MARGIN_EVALUATION=single "$demo" --headless --press v@0 2>"$work/control.txt"; then
      cat "$work/control.txt"
      echo "margin_test: the control run in single precision passed the check" >&2
      exit 1
    fi
    if ! grep -q "UNSAFE in scene [a-z]* at scenes/[a-z]*\.cpp:[0-9]*" "$work/control.txt"; then
      cat "$work/control.txt"
      echo "margin_test: the control run failed without naming an unsafe place" >&2
      exit 1
    fi
    grep "UNSAFE" "$work/control.txt" | head -3
    echo "the control run was caught: $(grep -c "UNSAFE in scene" "$work/control.txt") unsafe places"
    ;;
  *) echo "usage: $0 full|skip_at_start|control VGADEMO_MARGIN CHECK_DIGESTS GOLDEN_DIGESTS" >&2; exit 2 ;;
esac
