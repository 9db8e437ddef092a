# Static programs for Linux on 64-bit ARM, with the cross compiler that
# platform.txt names. Debian's musl-tools has no aarch64 musl, so they link
# against the cross glibc (libc6-dev-arm64-cross), statically: the programs
# call nothing that glibc would load at run time (no name lookups, no
# locales), so they run on any aarch64 Linux. ctest starts them under
# qemu-aarch64.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlatformFile.cmake)
teskaro_platform_needs(${CMAKE_CURRENT_LIST_DIR}/platform.txt compiler compiler)
teskaro_platform_needs(${CMAKE_CURRENT_LIST_DIR}/platform.txt test emulator)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER ${compiler_COMMANDS})
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
find_program(TESKARO_QEMU ${emulator_COMMANDS})
if(TESKARO_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TESKARO_QEMU})
endif()
set(TESKARO_PLATFORM linux-aarch64 CACHE STRING "Platform of the console layer" FORCE)
