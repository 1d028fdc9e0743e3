#!/usr/bin/env bash
# The generated source kept in the tree is what its generator in tools/
# writes: the double-double sine table. (The font table is generated at
# every build.) Exits 77 (skipped) without mpmath (python3-mpmath).
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
python3 -c 'import mpmath' 2>/dev/null || { echo "SKIPPED: mpmath is not installed"; exit 77; }
if ! python3 "$root/tools/make_sine_table.py" | cmp -s - "$root/numeric/double_double_sines.inc"; then
    echo "numeric/double_double_sines.inc is not what tools/make_sine_table.py writes" >&2
    exit 1
fi
echo "numeric/double_double_sines.inc is what tools/make_sine_table.py writes"
