# Installation and packages: `cmake --install` and `cpack` (a Debian package
# and a tar.gz archive) install the same files.
include(GNUInstallDirs)

install(TARGETS kat RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/doc/kat.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The changelog compressed as a Debian package keeps it; -n leaves the name
# and time out of the gzip header.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9 -n -k -f ${PROJECT_BINARY_DIR}/doc/changelog
  DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog
  VERBATIM)
add_custom_target(kat_changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/doc/changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The name, version and summary come from project(); the archive is named
# kat-<version>-Linux.tar.gz by CPack's own rule.
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_PACKAGE_VENDOR "the kat developers")
set(CPACK_PACKAGE_DESCRIPTION
    "kat is a console program for plane surveying. It asks for the plane
coordinates (X, Y) of a station point and of two target points, computes
the azimuths of the two directions from the station and prints the
horizontal angle at the station in grads (400 to the full turn), with
four decimals. The dialogue is in Polish.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KAT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The static program needs no library; a dynamic one gets its dependencies
# from dpkg-shlibdeps.
if(NOT KAT_CAN_LINK_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The packages' program without the compiler's notes, and the Debian
# package's manual page compressed.
configure_file(${CMAKE_CURRENT_LIST_DIR}/StagePackage.cmake.in
               ${PROJECT_BINARY_DIR}/StagePackage.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/StagePackage.cmake)
# And its Installed-Size as dpkg reckons it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/DebianInstalledSize.cmake.in
               ${PROJECT_BINARY_DIR}/DebianInstalledSize.cmake @ONLY)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/DebianInstalledSize.cmake)

include(CPack)
