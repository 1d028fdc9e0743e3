# Cross-building for aarch64 Linux with Debian's g++-aarch64-linux-gnu and the
# arm64 -dev packages of multiarch (libpng-dev:arm64, libssl-dev:arm64).
# Programs built for the target, such as the font generator, run under
# qemu-aarch64. Set PKG_CONFIG_LIBDIR to the arm64 pkg-config folders as well
# (tools/cross-check-aarch64.sh does), or pkg-config answers for amd64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
# The cross toolchain's own folder first; libraries are then found in the
# multiarch folder of CMAKE_LIBRARY_ARCHITECTURE (/usr/lib/aarch64-linux-gnu),
# and headers and header-only packages (CLI11, nlohmann-json) are shared
# between architectures on Debian.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
