# What the Windows build adds for its cases: three helpers built with the
# programs, and the runners, which start wine (and Xvfb and xdotool for the
# console window).

# Shows the console's output code page and input mode.
add_executable(code_page ${CMAKE_CURRENT_LIST_DIR}/windows_code_page.cpp)
# Runs a program at the console and reads its cells back.
add_executable(screen ${CMAKE_CURRENT_LIST_DIR}/windows_screen.cpp)
# Runs a program with a console handle that refuses its reads or its writes.
add_executable(refusing ${CMAKE_CURRENT_LIST_DIR}/windows_refusing_console.cpp)
foreach(helper code_page screen refusing)
  target_link_libraries(${helper} PRIVATE project_options project_warnings)
  target_link_options(${helper} PRIVATE -static)
endforeach()

teskaro_runners(windows RUNNERS windows_tests windows_typed_tests windows_texts_tests)
# Typing into a console window gives way under load, so the runners run one
# at a time.
set_tests_properties(windows.windows_tests windows.windows_typed_tests PROPERTIES RUN_SERIAL ON)
