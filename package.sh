#!/usr/bin/env bash
# Installs what is missing, builds the demo and its Debian package:
# build-package/vgademo_VERSION_ARCH.deb. Install it with
#   sudo apt install ./build-package/vgademo_*.deb
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh package
# Debian's build flags with all its hardening (stack protector, fortified
# libc calls, read-only relocations bound at start), as a Debian package
# build sets them; they leave every frame as it is.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DVGA_TESTS=OFF -DVGA_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/vgademo_*.deb
(cd build-package && cpack -G DEB)
ls build-package/vgademo_*.deb
