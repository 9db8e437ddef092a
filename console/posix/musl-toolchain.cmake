# The POSIX programs built statically against musl with the host g++: a
# second C library under the same sources, and one binary that runs on any
# x86-64 Linux. libstdc++'s headers stand over musl's C headers; the programs
# use no C++ runtime, so nothing of libstdc++ is linked. Debian: musl-tools.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER g++)
set(TESKARO_PLATFORM posix CACHE STRING "Platform of the console layer" FORCE)
set(TESKARO_MUSL ON CACHE BOOL "Built against musl" FORCE)

set(_musl /usr/lib/x86_64-linux-musl)
if(NOT EXISTS ${_musl}/libc.a)
  message(FATAL_ERROR "musl not found in ${_musl} (Debian: musl-tools)")
endif()
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE _gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -dumpmachine OUTPUT_VARIABLE _machine OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -print-file-name=include OUTPUT_VARIABLE _gcc_include
                OUTPUT_STRIP_TRAILING_WHITESPACE)
foreach(_file crtbeginT.o crtend.o)
  execute_process(COMMAND g++ -print-file-name=${_file} OUTPUT_VARIABLE _path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REPLACE "." "_" _name ${_file})
  set(_${_name} ${_path})
endforeach()
execute_process(COMMAND g++ -print-libgcc-file-name OUTPUT_VARIABLE _libgcc
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc -include ${CMAKE_CURRENT_LIST_DIR}/musl-glibc-prereq.h -isystem /usr/include/c++/${_gcc} \
-isystem /usr/include/${_machine}/c++/${_gcc} -isystem /usr/include/x86_64-linux-musl \
-isystem ${_gcc_include}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -nostdlib ${_musl}/crt1.o ${_musl}/crti.o ${_crtbeginT_o}")
set(CMAKE_CXX_STANDARD_LIBRARIES
    "${_musl}/libc.a ${_libgcc} ${_musl}/libc.a ${_crtend_o} ${_musl}/crtn.o"
    CACHE STRING "" FORCE)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
