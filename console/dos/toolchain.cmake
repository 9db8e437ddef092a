# MS-DOS .COM programs with the host g++: 32-bit code that runs in real mode.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(TESKARO_PLATFORM dos CACHE STRING "Platform of the console layer" FORCE)

get_filename_component(_teskaro_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
# -march=i386 and no SSE: DOSBox's CPU has neither SSE nor cmov. The host's C
# and C++ library headers are left out; console/dos/include stands in. Every
# byte counts in a .COM: link-time optimisation as one partition inlines the
# console layer into the program and drops what it does not call.
set(CMAKE_CXX_FLAGS_INIT
    "-m16 -march=i386 -Os -flto -fomit-frame-pointer -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie \
-fno-stack-protector -fno-asynchronous-unwind-tables -fcf-protection=none -mno-sse -mno-mmx \
-fno-tree-loop-distribute-patterns -fno-threadsafe-statics -mpreferred-stack-boundary=2 -nostdinc++ \
-isystem ${_teskaro_root}/console/dos/include")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-m16 -flto-partition=one -nostdlib -static -no-pie -Wl,--build-id=none -Wl,--no-warn-rwx-segments -Wl,-T,${_teskaro_root}/console/dos/dos.ld")
