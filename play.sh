#!/usr/bin/env bash
# Installs what is missing, builds the demo and plays it. Options are passed
# on to vgademo (try --help). The build's lines are shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
[ -f build/CMakeCache.txt ] || echo "play.sh: building the demo in build/ (a minute or two the first time)" >&2
log=$(mktemp)
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVGA_TESTS=OFF -DVGA_BENCH=OFF &&
         cmake --build build --target vgademo -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$log"
  echo "play.sh: the build failed" >&2
  exit 1
fi
rm -f "$log"
exec build/vgademo "$@"
