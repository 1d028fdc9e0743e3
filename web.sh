#!/usr/bin/env bash
# Builds the web edition into build-web/ (index.html, vgademo.js,
# vgademo.wasm, each with its .gz and .br beside it: copy the folder to any
# static web host as it is) and serves it at http://127.0.0.1:8080/. "./web.sh build" only builds; a port number
# as the argument serves there instead.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh web
# Debian's emscripten runs its JavaScript tools with the machine's node,
# which finds Debian's node packages (acorn) only when told where they are.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The build tools' lines are shown only when the build fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { emcmake cmake -S web -B build-web-cmake -DCMAKE_BUILD_TYPE=Release -DVGA_WEB_SITE="$PWD/build-web" \
         ${VGA_WERROR:+-DVGA_WERROR=$VGA_WERROR} && cmake --build build-web-cmake -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "web.sh: the build failed" >&2
  exit 1
fi
page=(build-web/index.html build-web/player.css build-web/page/*.js build-web/vgademo.js build-web/vgademo.wasm)
echo "web edition: $(du -cb "${page[@]}" | tail -1 | cut -f1) bytes in build-web/, $(du -cb "${page[@]/%/.br}" | tail -1 | cut -f1) with brotli (the fast test mode apart, in build-web/fast/)"
[ "${1:-}" = build ] && exit 0
port=${1:-8080}
status=0
python3 web/serve.py build-web --port "$port" || status=$?
if [ "$status" -eq 3 ]; then
  echo "web.sh: port $port is taken; serve on another with ./web.sh $((port == 9000 ? 9001 : 9000))" >&2
fi
exit "$status"
