#!/usr/bin/env bash
# Installs what is missing, builds the demo and its Debian package:
# build-package/vgademo_VERSION_ARCH.deb. Install it with
#   sudo apt install ./build-package/vgademo_*.deb
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh package
# Debian's build flags with all its hardening.
mapfile -t debian_flags < <(tools/debian-build-flags.sh)
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVGA_TESTS=OFF -DVGA_BENCH=OFF "${debian_flags[@]}" >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/vgademo_*.deb
(cd build-package && cpack -G DEB)
ls build-package/vgademo_*.deb
