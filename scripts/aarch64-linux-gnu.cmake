# CMake toolchain for 64-bit Arm Linux with Debian's cross compilers. The libraries are Debian's
# arm64 packages installed beside the native ones (multiarch): their headers under /usr/include, their
# objects and .pc files under /usr/lib/aarch64-linux-gnu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# pkg-config reads the arm64 packages' .pc files, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# What the build runs of its own (the tests' discovery, ctest) runs under qemu-user; arm64's loader
# and libraries are where multiarch put them, so it needs no root folder.
find_program(TARVELOX_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(TARVELOX_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARVELOX_QEMU_AARCH64})
endif()
