# The cases of a cross build (DOS, Windows) are run by host programs with
# GoogleTest, which the cross compiler cannot build: they are built in a tree
# of their own for the host, under this one, and this tree's ctest runs them
# against the programs built here. Without GoogleTest, or without the tools
# that run the programs (the test rows of the platform's platform.txt),
# configuring says so in one line and builds the programs alone, unless
# TESKARO_REQUIRE_TESTS asks for the tests. RUNNERS are the runners' paths
# in the runners tree's tests/<platform>; SHARDED ones, whose cases mostly
# wait, run as four tests of a quarter of their cases each, side by side.
include(${CMAKE_CURRENT_LIST_DIR}/PlatformFile.cmake)

function(teskaro_runners platform)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "RUNNERS;SHARDED")
  # The cross toolchain looks for libraries of its own target; the host's
  # GoogleTest shows by its header.
  find_file(host_gtest gtest/gtest.h PATHS /usr/include /usr/local/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
  set(missing)
  if(NOT host_gtest)
    list(APPEND missing "GoogleTest (libgtest-dev)")
  endif()
  teskaro_platform_needs(${PROJECT_SOURCE_DIR}/console/${platform}/platform.txt test tools)
  foreach(tool package IN ZIP_LISTS tools_COMMANDS tools_PACKAGES)
    find_program(tool_${package} NAMES ${tool} NO_CMAKE_FIND_ROOT_PATH)
    if(NOT tool_${package})
      list(APPEND missing "${tool} (${package})")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " missing)
    if(TESKARO_REQUIRE_TESTS)
      message(FATAL_ERROR "The ${platform} tests need ${missing}")
    endif()
    message(STATUS "${missing} not found: building the ${platform} programs without the tests")
    return()
  endif()

  include(ExternalProject)
  include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/SubBuild.cmake)
  set(dir ${CMAKE_BINARY_DIR}/runners)
  teskaro_sub_build(build_command ${dir} runners)
  ExternalProject_Add(
    runners
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${dir}
    CMAKE_ARGS -DTESKARO_RUNNERS=${platform} -DTESKARO_RUNNER_PROGRAMS=${CMAKE_BINARY_DIR}
               -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESKARO_REQUIRE_TESTS=ON
    BUILD_COMMAND ${build_command}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON)
  foreach(runner ${arg_RUNNERS})
    get_filename_component(name ${runner} NAME)
    add_test(NAME ${platform}.${name} COMMAND ${dir}/tests/${platform}/${runner})
  endforeach()
  foreach(runner ${arg_SHARDED})
    get_filename_component(name ${runner} NAME)
    foreach(shard RANGE 3)
      add_test(NAME ${platform}.${name}.${shard} COMMAND ${dir}/tests/${platform}/${runner})
      set_property(TEST ${platform}.${name}.${shard} APPEND
                   PROPERTY ENVIRONMENT "GTEST_TOTAL_SHARDS=4;GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endforeach()
endfunction()
