#!/usr/bin/env bash
# Builds the web edition, serves it on a free port of 127.0.0.1 and checks
# it in headless Chromium against the native program VGADEMO (its golden
# digests, its stats, its banner snapshot) and plays its WebM recording in
# a <video> element, printing the fast run's time
# beside the native headless run's.
# usage: web/test/run.sh VGADEMO
set -euo pipefail
native=$(realpath "${1:?usage: $0 VGADEMO}")
cd "$(dirname "$0")/../.."
root=$PWD
started=$(date +%s.%N)

VGA_WERROR=ON ./web.sh build
# The path the web build foresaw in its own arithmetic is the native one.
VGA_WEB_FORESEEN="$root/build-web-cmake/generated/foreseen_demo.cpp" \
  "$(dirname "$native")/tests/test_demo" --gtest_filter=ForeseenDemo.TheWebBuildsTableIsTheNativeOne --gtest_brief=1
(cd web/test && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

seconds_since() { awk -v now="$(date +%s.%N)" -v then="$1" 'BEGIN { print now - then }'; }
"$native" --headless --press v@0 --snapshots "$work/skip"
"$native" --record "$work/clip.webm" --press v@0 --from 10 --to 12 2>/dev/null
# The native run's time is the middle one of three.
native_runs=()
for _ in 1 2 3; do
  native_started=$(date +%s.%N)
  "$native" --headless
  native_runs+=("$(seconds_since "$native_started")")
done
native_seconds=$(printf '%s\n' "${native_runs[@]}" | sort -g | sed -n 2p)
native_started=$(date +%s.%N)
"$native" --headless --stats-json "$work/full.json"
native_stats_seconds=$(seconds_since "$native_started")
"$native" --headless --from curves --to 1:30 --stats-json "$work/range.json"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 web/serve.py build-web --port "$port" --quiet >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  grep -q serving "$work/server.log" && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; exit 1; }
  sleep 0.1
done

status=0
VGA_URL="http://127.0.0.1:$port/" VGA_GOLDEN="$root/tests/golden/digests.json" \
  VGA_BANNER_PNG="$work/skip/02-banner.png" VGA_NATIVE_JSON="$work/full.json" VGA_NATIVE_RANGE_JSON="$work/range.json" \
  VGA_WEBM="$work/clip.webm" VGA_NATIVE_SECONDS="$native_seconds" VGA_NATIVE_STATS_SECONDS="$native_stats_seconds" \
  node --test web/test/web_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_NATIVE="$native" VGA_SITE="$root/build-web" \
  VGA_SHOTS="$root/build-web-shots" node --test web/test/player_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_NATIVE="$native" VGA_SHOTS="$root/build-web-shots" \
  node --test web/test/inspector_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_NATIVE="$native" node --test web/test/player_menus_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_SHOTS="$root/build-web-shots" node --test web/test/access_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_SITE="$root/build-web" node --test web/test/network_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" VGA_NATIVE="$native" node --test web/test/keep_test.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" node web/test/seek_bench.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" node web/test/open_bench.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" node web/test/network_bench.mjs || status=$?
VGA_URL="http://127.0.0.1:$port/" node web/test/inspector_bench.mjs || status=$?
# The bytes of a folder's files as they are, their compressed forms apart.
uncompressed() { find "$1" -type f ! -name '*.gz' ! -name '*.br' -print0 | du -cb --files0-from=- | tail -1 | cut -f1; }
echo "the page weighs $(du -cb build-web/index.html build-web/*.css build-web/page/*.js build-web/*.js build-web/*.wasm | tail -1 | cut -f1) bytes, all that a visitor loads (at most 400 KB), $(du -cb build-web/index.html.br build-web/*.css.br build-web/page/*.js.br build-web/*.js.br build-web/*.wasm.br | tail -1 | cut -f1) over the wire with brotli; the fast test mode, loaded only by ?fast=1: $(uncompressed build-web/fast) bytes; the inspector, loaded when first opened: $(uncompressed build-web/inspector) bytes; saving, loaded at the first save: $(uncompressed build-web/keep) bytes"
# After a change meant to change the page: VGA_RENEW_PAGE_PICTURE=1 renews
# the README's picture of it from the checks' own screenshot.
if [ -n "${VGA_RENEW_PAGE_PICTURE:-}" ] && [ "$status" -eq 0 ]; then
  cp build-web-shots/player-1280x960.png doc/player.png
  cp build-web-shots/phone-layout.png doc/player-phone.png
  cp build-web-shots/inspector.png doc/inspector.png
  echo "renewed doc/player.png, doc/player-phone.png and doc/inspector.png"
fi
echo "web checks took $(printf '%.0f' "$(seconds_since "$started")") s"
exit "$status"
