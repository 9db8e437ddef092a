# teskaro and unteskaro on Linux and other POSIX systems.
add_library(console STATIC ${PROJECT_SOURCE_DIR}/console/code_page_437.cpp
                           ${PROJECT_SOURCE_DIR}/console/pc_keyboard.cpp
                           ${PROJECT_SOURCE_DIR}/console/print.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/key_decoder.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/key_sequences.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/terminals.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/sequence_reader.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/terminal_talk.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/terminal_restore.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/pending_output.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/terminal_console.cpp
                           ${PROJECT_SOURCE_DIR}/console/posix/posix_console.cpp)
target_link_libraries(console PUBLIC project_options PRIVATE project_warnings)

add_executable(teskaro ${PROJECT_SOURCE_DIR}/encoder/teskaro.cpp)
target_link_libraries(teskaro PRIVATE mangle console project_warnings)

add_executable(unteskaro ${PROJECT_SOURCE_DIR}/decoder/unteskaro.cpp)
target_link_libraries(unteskaro PRIVATE mangle console project_warnings)
