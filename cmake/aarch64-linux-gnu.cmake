# Cross-compiles for 64-bit ARM Linux with Debian's cross compilers (crossbuild-essential-arm64)
# against a private sysroot of unpacked arm64 packages; the built programs, the tests among them,
# run under qemu. scripts/test-arm64 fills the sysroot and passes it as TWISTREL_ARM64_SYSROOT.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

if(NOT TWISTREL_ARM64_SYSROOT AND DEFINED ENV{TWISTREL_ARM64_SYSROOT})
  set(TWISTREL_ARM64_SYSROOT "$ENV{TWISTREL_ARM64_SYSROOT}")
endif()
if(NOT TWISTREL_ARM64_SYSROOT OR NOT EXISTS "${TWISTREL_ARM64_SYSROOT}/usr/include")
  message(FATAL_ERROR "TWISTREL_ARM64_SYSROOT must name an unpacked arm64 sysroot (scripts/test-arm64 makes one)")
endif()
# try_compile projects read this file again and need the value too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TWISTREL_ARM64_SYSROOT)

set(CMAKE_SYSROOT "${TWISTREL_ARM64_SYSROOT}")
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Headers, libraries and CMake packages from the sysroot only; programs from the host.
set(CMAKE_FIND_ROOT_PATH "${CMAKE_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the sysroot's .pc files and prefixes their paths with it.
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${CMAKE_SYSROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${CMAKE_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Libraries that the sysroot's shared libraries need in turn, for the linker.
foreach(dir "${CMAKE_SYSROOT}/lib/aarch64-linux-gnu" "${CMAKE_SYSROOT}/usr/lib/aarch64-linux-gnu")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT " -Wl,-rpath-link,${dir}")
endforeach()

# Programs run under qemu through a small launcher that also lets a program start itself again.
find_program(TWISTREL_QEMU NAMES qemu-aarch64 qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/qemu-aarch64-run;--sysroot;${CMAKE_SYSROOT}")
