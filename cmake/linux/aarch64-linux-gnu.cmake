# Cross-compiling for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). ARM64 has no x87, so this build computes in the
# software extended type. Its programs, kat and the test programs, run
# through qemu's user-mode emulation (Debian: qemu-user), each linked as a
# static position-independent executable, as kat always is where it can be,
# so that qemu needs none of the target's libraries to run them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static-pie)

find_program(KAT_QEMU_AARCH64 qemu-aarch64)
if(NOT KAT_QEMU_AARCH64)
  message(WARNING "kat: qemu-aarch64 (Debian: qemu-user) is missing; the tests cannot run")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${KAT_QEMU_AARCH64})

# Debian's name of the processor, for the package's file name and control.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
