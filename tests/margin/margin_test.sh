#!/usr/bin/env bash
# The margin check: vgademo_margin plays the full path and the skip at the
# start with every rounding checked against its error bound, and must give
# the golden frames. Then a control run whose evaluation is single precision
# must be caught, naming the scene and the source line.
# Usage: margin_test.sh VGADEMO_MARGIN CHECK_DIGESTS GOLDEN_DIGESTS
set -euo pipefail
demo=$1 check=$2 golden=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

play() {
  local name=$1
  shift
  echo "== $name $*"
  "$demo" --headless --stats-json "$work/$name.json" "$@"
  "$check" "$golden" "$name" "$work/$name.json"
}
play full
play skip_at_start --press v@0

echo "== control: single-precision evaluation, --press v@0"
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
