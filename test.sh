#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test: once in an optimised build (with the margin check of every rounding),
# once under AddressSanitizer and UndefinedBehaviorSanitizer, with a complete
# headless run of both paths; then the Debian package built from the
# optimised build is checked, and both paths of an aarch64 build run under
# qemu-aarch64 against the golden digests, the web edition is checked in
# headless Chromium against the native build, and the drawing core is fuzzed.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh test
jobs=$(nproc)

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DVGA_WERROR=ON -DVGA_MARGIN=ON >/dev/null
cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVGA_WERROR=ON -DVGA_SANITIZE=ON -DVGA_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
echo "complete headless runs under the sanitizers:"
build-sanitize/vgademo --headless
build-sanitize/vgademo --headless --press v@0
echo "both paths ran to the end"

tools/package-check.sh build-test
echo "the web edition in headless Chromium:"
web/test/run.sh build-test/vgademo

# The aarch64 check spends most of its time in two single-threaded emulated
# runs, and the fuzzer keeps one core busy: the two go on side by side.
aarch64_log=$(mktemp)
tools/cross-check-aarch64.sh build-test/check_digests >"$aarch64_log" 2>&1 &
aarch64=$!
trap 'kill "$aarch64" 2>/dev/null || true; rm -f "$aarch64_log"' EXIT
# The drawing core under libFuzzer for a minute; any finding fails the run
# and leaves its input in build-fuzz/findings/.
tools/fuzz.sh 60
aarch64_status=0
wait "$aarch64" || aarch64_status=$?
cat "$aarch64_log"
[ "$aarch64_status" -eq 0 ] || { echo "test.sh: the aarch64 check failed" >&2; exit 1; }
