# Windows console programs, cross-compiled with Debian's mingw-w64; the
# compiler is the one that platform.txt names.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/PlatformFile.cmake)
teskaro_platform_needs(${CMAKE_CURRENT_LIST_DIR}/platform.txt compiler compiler)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER ${compiler_COMMANDS})
string(REGEX REPLACE "g\\+\\+$" "windres" CMAKE_RC_COMPILER ${compiler_COMMANDS})
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(TESKARO_PLATFORM windows CACHE STRING "Platform of the console layer" FORCE)
