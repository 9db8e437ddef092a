# The POSIX console layer and programs, as they are.
include(${PROJECT_SOURCE_DIR}/console/posix/Build.cmake)
