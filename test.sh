#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every
# test: once in an optimised build (with the margin check of every rounding),
# once under AddressSanitizer and UndefinedBehaviorSanitizer, with a complete
# headless run of both paths; then the Debian package built from the
# optimised build is checked, and both paths of an aarch64 build run under
# qemu-aarch64 against the golden digests, the web edition is checked in
# headless Chromium against the native build, and the drawing core is fuzzed.
#
# Each stage starts with a "== " line; builds are shown only when they fail.
# The last line is the verdict: every stage passed, with the time taken, or
# the stage that failed.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
started=$SECONDS
stages=0
stage=""
aarch64=""
aarch64_log=""

minutes_and_seconds() {
  local seconds=$(($1 % 60)) minutes=$(($1 / 60))
  if [ "$minutes" -gt 0 ]; then echo "$minutes min $seconds s"; else echo "$seconds s"; fi
}

verdict() {
  local status=$?
  [ -n "$aarch64" ] && kill "$aarch64" 2>/dev/null
  [ -n "$aarch64_log" ] && rm -f "$aarch64_log"
  local took
  took=$(minutes_and_seconds $((SECONDS - started)))
  if [ "$status" -eq 0 ]; then
    echo "test.sh: all $stages stages passed in $took"
  elif [ "$status" -eq 130 ] || [ "$status" -eq 143 ]; then
    echo "test.sh: stopped by a signal in the stage \"$stage\" after $took" >&2
  else
    echo "test.sh: the stage \"$stage\" failed after $took (status $status)" >&2
  fi
  exit "$status"
}
trap verdict EXIT
# Stopped by a signal, the verdict names the stage it stopped in.
trap 'exit 130' INT
trap 'exit 143' TERM

begin() {
  stage=$1
  stages=$((stages + 1))
  echo
  echo "== $stage"
}

# Runs a build step with its output kept aside, shown only when it fails.
quietly() {
  local log status=0
  log=$(mktemp)
  "$@" >"$log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log"
  return "$status"
}

stage="the dependencies"
quietly tools/install-deps.sh test

# With Debian's hardening flags, as its package is built: the Debian
# package stage packages this build.
begin "optimised build and its tests"
mapfile -t debian_flags < <(tools/debian-build-flags.sh)
quietly cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DVGA_WERROR=ON -DVGA_MARGIN=ON -DVGA_TEST_JOBS="$jobs" \
  "${debian_flags[@]}"
quietly cmake --build build-test -j"$jobs"
ctest --test-dir build-test --output-on-failure -j"$jobs"

begin "sanitizer build and its tests"
quietly cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVGA_WERROR=ON -DVGA_SANITIZE=ON -DVGA_BENCH=OFF \
  -DVGA_TEST_JOBS="$jobs"
quietly cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize --output-on-failure -j"$jobs"

begin "complete headless runs under the sanitizers"
build-sanitize/vgademo --headless
build-sanitize/vgademo --headless --press v@0
echo "both paths ran to the end"

begin "the Debian package"
tools/package-check.sh build-test

begin "the web edition in headless Chromium"
web/test/run.sh build-test/vgademo

# The aarch64 check spends most of its time in two single-threaded emulated
# runs, and the fuzzer keeps one core busy: the two go on side by side.
aarch64_log=$(mktemp)
tools/cross-check-aarch64.sh build-test/check_digests >"$aarch64_log" 2>&1 &
aarch64=$!
# The drawing core under libFuzzer for a minute; any finding fails the run
# and leaves its input in build-fuzz/findings/.
begin "a minute of fuzzing the drawing core"
tools/fuzz.sh 60
begin "aarch64 under qemu-aarch64 against the golden digests"
aarch64_status=0
wait "$aarch64" || aarch64_status=$?
aarch64=""
cat "$aarch64_log"
[ "$aarch64_status" -eq 0 ]
