#!/usr/bin/env bash
# Cross-builds the headless program for aarch64 (long double is IEEE quad
# there, sine and cosine are sinl and cosl) and plays the full path and the
# skip at the start under qemu-aarch64. Their stats must equal the golden
# digests of the native build, play by play; each run's whole-run
# frames_sha256 is printed on a line of its own.
# Usage: tools/cross-check-aarch64.sh [CHECK_DIGESTS]  (a native build's check_digests)
set -euo pipefail
cd "$(dirname "$0")/.."
check=$(realpath "${1:-build-test/check_digests}")
build=build-aarch64
golden=tests/golden/digests.json

# pkg-config must answer for the arm64 libraries, not the machine's own.
export PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig
start=$SECONDS
cmake --no-warn-unused-cli -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=tools/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=Release \
  -DVGA_WERROR=ON -DVGA_WINDOW=OFF -DVGA_RECORD=OFF -DVGA_TESTS=OFF -DVGA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
echo "aarch64: cross-built in $((SECONDS - start)) s"

# Hashing every frame is most of a run under qemu; OpenSSL's plain C SHA-256
# is faster there than its emulated SHA-256 instructions.
export OPENSSL_armcap=0
# qemu-user runs the guest's atomic operations one thread at a time, so the
# frames are hashed on the playing thread instead of handed to workers.
export VGADEMO_HASH_THREADS=0
play() {
  local name=$1
  shift
  local began=$SECONDS
  qemu-aarch64 -L /usr/aarch64-linux-gnu "$build/vgademo" --headless --stats-json "$build/$name.json" "$@"
  echo "$((SECONDS - began))" >"$build/$name.seconds"
}
start=$SECONDS
play full &
full=$!
play skip_at_start --press v@0 &
skip=$!
status=0
wait "$full" || status=1
wait "$skip" || status=1
[ "$status" -eq 0 ] || { echo "aarch64: a run under qemu-aarch64 failed" >&2; exit 1; }
echo "aarch64: both paths played under qemu-aarch64 in $((SECONDS - start)) s"

for name in full skip_at_start; do
  echo "== aarch64 under qemu, path $name ($(cat "$build/$name.seconds") s):"
  "$check" "$golden" "$name" "$build/$name.json" || status=1
done
exit "$status"
