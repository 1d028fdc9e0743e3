#!/usr/bin/env bash
# Where the web edition's fast run spends its time. Builds the page with the
# function names kept (build-web-profile/), then
#   - the computing alone in node (compute_bench: the full path on the
#     headless platform, no page, no hashing), per scene play;
#   - the fast full run (?fast=1) in headless Chromium under its sampling
#     profiler: the run's time, its shares in WebAssembly, the page's
#     JavaScript and the browser, and the heaviest functions.
# usage: bench/web_profile.sh [TOP]   (TOP functions listed, 30 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
build=build-web-profile
emcmake cmake -S web -B "$build/cmake" -DCMAKE_BUILD_TYPE=Release -DVGA_WEB_SITE="$PWD/$build/site" \
  -DVGA_WEB_PROFILE=ON >/dev/null
cmake --build "$build/cmake" -j"$(nproc)" >/dev/null
cmake --build "$build/cmake" -j"$(nproc)" --target compute_bench >/dev/null
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

node "$build/cmake/compute_bench.js" 5

log=$(mktemp)
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 web/serve.py "$build/site" --port "$port" --quiet >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$log"' EXIT
for _ in $(seq 50); do
  grep -q serving "$log" && break
  sleep 0.1
done
VGA_URL="http://127.0.0.1:$port/" node web/test/profile.mjs '?fast=1' "${1:-30}"
