# More output between two keys than the console's buffer holds: a helper
# built with the programs, by the POSIX tree and by any other tree whose
# programs run the POSIX cases.
set(long_output_size 5000)
add_executable(long_output ${CMAKE_CURRENT_LIST_DIR}/long_output.cpp)
target_link_libraries(long_output PRIVATE console)
target_compile_definitions(long_output PRIVATE kLongOutputSize=${long_output_size})
