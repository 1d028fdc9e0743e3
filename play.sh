#!/usr/bin/env bash
# Installs what is missing, builds the demo and plays it. Options are passed
# on to vgademo (try --help).
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVGA_TESTS=OFF -DVGA_BENCH=OFF >/dev/null
cmake --build build --target vgademo -j"$(nproc)"
exec build/vgademo "$@"
