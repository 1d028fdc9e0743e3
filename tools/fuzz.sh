#!/usr/bin/env bash
# Builds the display fuzzer with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer, bounds-checked containers) and runs it from
# the seed corpus for a bounded time; any finding fails, and the input that
# found it is left in build-fuzz/findings/.
#
#   tools/fuzz.sh [SECONDS] [JOBS]     defaults: 60 seconds, 1 job
#
# New inputs go to build-fuzz/corpus; at the end those that reach code the
# committed corpus tests/fuzz/corpus does not are merged into it (libFuzzer's
# -merge=1 keeps the smallest input for each new edge), so that a
# commit of that folder lets the next run on any machine start where this
# one got to.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${2:-1}
compiler=$(command -v clang++-14 || command -v clang++ || true)
[ -n "$compiler" ] || { echo "fuzz: clang++ is not installed (tools/install-deps.sh test)" >&2; exit 1; }

cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$compiler" -DVGA_WERROR=ON \
  -DVGA_FUZZ=ON -DVGA_TESTS=OFF -DVGA_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target display_fuzzer >/dev/null

mkdir -p build-fuzz/corpus build-fuzz/findings
rm -f build-fuzz/findings/*
# Inputs up to 1 KB from the start: a short input is one or two calls, and
# the checks that matter come from long sequences of them.
options=(-max_total_time="$seconds" -len_control=0 -max_len=1024 -timeout=10 -rss_limit_mb=2048
         -artifact_prefix=build-fuzz/findings/ -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs"); fi
echo "fuzzing the display operations for $seconds s"
if ! build-fuzz/tests/fuzz/display_fuzzer "${options[@]}" build-fuzz/corpus tests/fuzz/corpus \
    >build-fuzz/fuzz.log 2>&1; then
  grep -a -E "display fuzzer:|ERROR|runtime error|SUMMARY|expected" build-fuzz/fuzz.log >&2 || tail -n 30 build-fuzz/fuzz.log >&2
  echo "fuzz: a finding; the input is in build-fuzz/findings/, the log in build-fuzz/fuzz.log" >&2
  exit 1
fi
# Several jobs (-fork) end without these totals: their absence is no finding.
grep -a -E "stat::number_of_executed_units|stat::new_units_added" build-fuzz/fuzz.log | sed 's/^/fuzz: /' || true
before=$(find tests/fuzz/corpus -type f | wc -l)
# Edges only (-use_counters=0): an input is kept for code it reaches, not
# for reaching known code more often, which keeps the committed corpus small.
build-fuzz/tests/fuzz/display_fuzzer -merge=1 -use_counters=0 -max_len=1024 -timeout=10 -rss_limit_mb=2048 \
    tests/fuzz/corpus build-fuzz/corpus >build-fuzz/merge.log 2>&1 ||
  { tail -n 20 build-fuzz/merge.log >&2; echo "fuzz: merging the new inputs failed" >&2; exit 1; }
after=$(find tests/fuzz/corpus -type f | wc -l)
echo "fuzz: $((after - before)) new input(s) that add coverage merged into tests/fuzz/corpus ($after in all)"
echo "fuzz: no finding"
