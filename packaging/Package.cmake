# The Debian package: `cpack -G DEB` in a build folder. debian/ is what
# dpkg-buildpackage builds the same package from; its fields come from there
# (debian/control), and so do the revision and the changelog
# (debian/changelog, whose last entry must be this version's).
set(debian ${PROJECT_SOURCE_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${debian}/control
                                                                ${debian}/changelog)

# Each "Field: value" of debian/control as debian_<Field>, and the lines of
# the description after its summary as debian_long_description.
file(STRINGS ${debian}/control control)
set(field "")
set(debian_long_description "")
foreach(line IN LISTS control)
  if(line MATCHES "^([A-Za-z-]+): (.*)$")
    set(field ${CMAKE_MATCH_1})
    set(debian_${field} "${CMAKE_MATCH_2}")
  elseif(field STREQUAL "Description" AND line MATCHES "^ (.*)$")
    # " ." is an empty line of the description.
    set(text "${CMAKE_MATCH_1}")
    if(text STREQUAL ".")
      set(text "")
    endif()
    if(debian_long_description STREQUAL "")
      set(debian_long_description "${text}")
    else()
      string(APPEND debian_long_description "\n${text}")
    endif()
  endif()
endforeach()

file(STRINGS ${debian}/changelog last_entry LIMIT_COUNT 1)
if(NOT "${last_entry}" MATCHES "^${debian_Source} \\(([^)]+)-([^)-]+)\\) ")
  message(FATAL_ERROR "debian/changelog: no version in its first line: ${last_entry}")
elseif(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog's last entry is for ${CMAKE_MATCH_1}, not "
                      "${PROJECT_VERSION}: add one (dch -v ${PROJECT_VERSION}-1)")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(CPACK_PACKAGE_NAME ${debian_Package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${debian_Maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${debian_Description}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${debian_long_description}")
set(CPACK_DEBIAN_PACKAGE_SECTION ${debian_Section})
set(CPACK_DEBIAN_PACKAGE_PRIORITY ${debian_Priority})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# Debian wants its changelog and manual pages compressed, as dh_compress
# does; a plain `cmake --install` keeps the pages as they are.
set(TESKARO_DEBIAN_CHANGELOG ${debian}/changelog)
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianStage.cmake.in ${CMAKE_BINARY_DIR}/DebianStage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/DebianStage.cmake)

# CPack installs what the package holds, and builds that alone: not `all`,
# which in a tree with GoogleTest is the whole test suite. Neither
# `cmake --install` nor `make install` builds anything then; they install
# what was built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/PackageBuild.cmake CONTENT [[
execute_process(COMMAND "@CMAKE_COMMAND@" --build "@CMAKE_BINARY_DIR@" --target teskaro unteskaro
                COMMAND_ERROR_IS_FATAL ANY)
]] @ONLY)
set(CPACK_INSTALL_SCRIPTS ${CMAKE_BINARY_DIR}/PackageBuild.cmake)

include(CPack)
