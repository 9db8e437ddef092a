# What the 64-bit ARM build adds for its cases: the long-output helper built
# for ARM, and the POSIX cases' runners, which start every program under the
# emulator, leaving out the cases of not_emulated.txt.
include(${PROJECT_SOURCE_DIR}/tests/posix/long_output.cmake)
teskaro_runners(linux-aarch64 SHARDED posix/program_tests posix/link_tests)
if(TARGET runners)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
  file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/not_emulated.txt left_out REGEX "^[^#]")
  list(JOIN left_out ":" left_out)
  set_property(
    TEST linux-aarch64.program_tests.0 linux-aarch64.program_tests.1 linux-aarch64.program_tests.2
         linux-aarch64.program_tests.3 linux-aarch64.link_tests.0 linux-aarch64.link_tests.1
         linux-aarch64.link_tests.2 linux-aarch64.link_tests.3
    APPEND
    PROPERTY ENVIRONMENT
             "TESKARO_PROGRAMS=${CMAKE_BINARY_DIR};TESKARO_TEST_WRAPPER=${emulator};GTEST_FILTER=-${left_out}")
  add_dependencies(runners long_output)
endif()
