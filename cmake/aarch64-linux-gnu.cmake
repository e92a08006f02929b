# Cross build for 64-bit Arm Linux with Debian's cross compiler, against a sysroot of Debian's arm64
# packages unpacked by scripts/cross-aarch64 (pass -DCRUMBLE_SYSROOT=DIR). Programs built here run
# under qemu-user: ctest starts the tests through CMAKE_CROSSCOMPILING_EMULATOR, and the tests that
# start the game themselves run the wrappers crumble_program_path() writes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# try_compile() reads this file again in a project of its own; hand the sysroot on to it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CRUMBLE_SYSROOT)
if(NOT CRUMBLE_SYSROOT OR NOT EXISTS "${CRUMBLE_SYSROOT}/usr/include")
  message(FATAL_ERROR "CRUMBLE_SYSROOT must name the arm64 sysroot scripts/cross-aarch64 unpacks")
endif()
set(CMAKE_SYSROOT "${CRUMBLE_SYSROOT}")
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and CMake packages come from the sysroot only; build tools from this machine.
set(CMAKE_FIND_ROOT_PATH "${CRUMBLE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files (Bullet's among them, built into /usr/local there) and
# prefixes their paths with the sysroot.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CRUMBLE_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR}
  "${CRUMBLE_SYSROOT}/usr/local/lib/pkgconfig:${CRUMBLE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CRUMBLE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

find_program(CRUMBLE_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
# qemu finds the sysroot's loader and libraries through QEMU_LD_PREFIX (its -L option would be
# taken for cmake's own where a test runs through "cmake -P", tests/support/run-and-match.cmake).
set(CMAKE_CROSSCOMPILING_EMULATOR "/usr/bin/env;QEMU_LD_PREFIX=${CRUMBLE_SYSROOT};${CRUMBLE_QEMU_AARCH64}")
