# teskaro.exe and unteskaro.exe from the same program sources.
add_library(windows_console STATIC ${PROJECT_SOURCE_DIR}/console/code_page_437.cpp
                                   ${PROJECT_SOURCE_DIR}/console/pc_keyboard.cpp
                                   ${PROJECT_SOURCE_DIR}/console/print.cpp
                                   ${PROJECT_SOURCE_DIR}/console/windows/key_event.cpp
                                   ${PROJECT_SOURCE_DIR}/console/windows/windows_console.cpp)
target_link_libraries(windows_console PUBLIC project_options PRIVATE project_warnings)

foreach(program teskaro unteskaro)
  if(program STREQUAL "teskaro")
    set(source ${PROJECT_SOURCE_DIR}/encoder/teskaro.cpp)
  else()
    set(source ${PROJECT_SOURCE_DIR}/decoder/unteskaro.cpp)
  endif()
  add_executable(${program} ${source})
  target_link_libraries(${program} PRIVATE mangle windows_console project_warnings)
  target_link_options(${program} PRIVATE -static)
endforeach()
