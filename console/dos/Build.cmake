# TESKARO.COM and UNTESKAR.COM (8.3 names) from the same program sources.
add_library(dos_console OBJECT ${PROJECT_SOURCE_DIR}/console/dos/dos_console.cpp
                               ${PROJECT_SOURCE_DIR}/console/dos/dos_start.cpp
                               ${PROJECT_SOURCE_DIR}/console/print.cpp)
target_include_directories(dos_console PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(dos_console PRIVATE project_warnings)

function(dos_program target source com)
  add_executable(${target} ${source} $<TARGET_OBJECTS:dos_console>)
  target_link_libraries(${target} PRIVATE mangle project_warnings)
  set_target_properties(${target} PROPERTIES SUFFIX .elf
                        LINK_DEPENDS ${PROJECT_SOURCE_DIR}/console/dos/dos.ld)
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND objcopy -O binary $<TARGET_FILE:${target}> ${CMAKE_BINARY_DIR}/${com}
    COMMAND ${CMAKE_COMMAND} -DCOM=${CMAKE_BINARY_DIR}/${com} -P
            ${PROJECT_SOURCE_DIR}/console/dos/CheckSize.cmake
    VERBATIM)
endfunction()

dos_program(teskaro_dos ${PROJECT_SOURCE_DIR}/encoder/teskaro.cpp TESKARO.COM)
dos_program(unteskaro_dos ${PROJECT_SOURCE_DIR}/decoder/unteskaro.cpp UNTESKAR.COM)
