#!/usr/bin/env bash
# Prints, one to a line, the CMake arguments that build with Debian's build
# flags and all of its hardening (stack protector, fortified libc calls,
# read-only relocations bound at start), as a Debian package build sets them.
# They leave every frame as it is. package.sh builds the package with them,
# and test.sh the build whose package it checks.
#
# usage: mapfile -t flags < <(tools/debian-build-flags.sh)
set -euo pipefail
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
echo "-DCMAKE_CXX_FLAGS=$(flags CPPFLAGS) $(flags CXXFLAGS)"
for kind in EXE MODULE SHARED; do echo "-DCMAKE_${kind}_LINKER_FLAGS=$(flags LDFLAGS)"; done
