# The Debian package: `cpack -G DEB` in a build folder.
set(CPACK_PACKAGE_NAME teskaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "teskaro developers <teskaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mangle and unmangle NetBIOS names at the console")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "teskaro reads a NetBIOS name of up to 15 keys and writes the 32-letter
first-level encoding that NetBIOS over TCP/IP sends for it (RFC 1001 and
RFC 1002). unteskaro reads the 32 letters back, writes the 16 bytes they
encode and names the service of the 16th byte.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

# Debian wants its changelog and manual pages compressed; a plain
# `cmake --install` keeps the pages as they are.
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
set(TESKARO_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.Debian)
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianStage.cmake.in ${CMAKE_BINARY_DIR}/DebianStage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_BINARY_DIR}/DebianStage.cmake)

include(CPack)
