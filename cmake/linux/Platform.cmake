# Linux: the platform services over the standard descriptors and the
# kernel's records (src/linux), the usual hardening, kat linked as a static
# position-independent executable where the machine allows it, a Debian
# package and a tar.gz archive, and the checks of what they install.
set(KAT_PLATFORM_FOLDER ${CMAKE_CURRENT_LIST_DIR})
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# ---------------------------------------------------------------- code generation and linking
# Hardening for every target, and unused sections dropped.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -ffunction-sections -fdata-sections)
add_link_options(-Wl,-z,relro,-z,now -Wl,--gc-sections)
# Fortification needs the optimiser; a Debug build goes without.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)

# Relative relocations packed into a bitmap: a smaller file and less work
# at start-up, where a static executable relocates itself.
# (A linker that does not know the option only warns, so warnings fail the
# check.)
set(CMAKE_REQUIRED_LINK_OPTIONS -Wl,--fatal-warnings)
check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" KAT_HAVE_PACKED_RELOCATIONS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(KAT_HAVE_PACKED_RELOCATIONS)
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

# Whether a C++ program that throws links with -static-pie: this needs the
# static C and C++ libraries, which not every machine has. A static
# executable starts without the dynamic loader yet keeps its randomised
# address.
set(KAT_CAN_LINK_STATIC OFF)
if(KAT_STATIC AND NOT KAT_SANITIZE)
  set(CMAKE_REQUIRED_FLAGS -fPIE)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles(
    "int main(int argc, char**) {
       try { if (argc > 5) throw 1; } catch (int) { return 1; }
       return 0;
     }"
    KAT_HAVE_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(KAT_HAVE_STATIC_PIE)
    set(KAT_CAN_LINK_STATIC ON)
  else()
    message(STATUS "kat: the static C or C++ library is missing; linking kat "
                   "dynamically (it starts slower)")
  endif()
elseif(KAT_SANITIZE)
  message(STATUS "kat: sanitizer build; linking kat dynamically")
endif()

# Links a program of the project statically where the machine allows it.
function(kat_finish_program target)
  if(KAT_CAN_LINK_STATIC)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()

# ---------------------------------------------------------------- sources
# What a POSIX system's numbers and names mean, apart from the services
# that call the kernel, so that a stand-in for those (the fuzz targets'
# memory platform) shares them.
add_library(katconventions STATIC ${PROJECT_SOURCE_DIR}/src/linux/posix_conventions.cpp)
target_include_directories(katconventions PUBLIC ${PROJECT_SOURCE_DIR}/src)

add_library(katplatform STATIC ${PROJECT_SOURCE_DIR}/src/linux/platform_linux.cpp)
target_link_libraries(katplatform PUBLIC katconventions)

set(KAT_PLATFORM_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/linux/platform_cases_test.cpp)

# ---------------------------------------------------------------- tests
# Checks of what is installed and shipped that need only the build: the
# manual page renders, and `cmake --install` gives a working program. (The
# Debian package itself is checked by tests/package/check_deb.py, which
# needs root.)
function(kat_add_platform_tests)
  set(checks ${PROJECT_SOURCE_DIR}/tests/package)
  add_test(NAME man_page
           COMMAND ${checks}/check_man_page.sh ${PROJECT_BINARY_DIR}/doc/kat.1 ${PROJECT_VERSION})
  kat_test_needs_tool(groff groff-base man_page)

  add_test(NAME install
           COMMAND ${Python3_EXECUTABLE} ${checks}/check_install.py ${CMAKE_COMMAND}
                   ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${KAT_RUNNER})
  set_tests_properties(install PROPERTIES ENVIRONMENT "${KAT_TEST_PYTHONPATH}")
endfunction()

# ---------------------------------------------------------------- packages
# Installation and packages: `cmake --install` and `cpack` (a Debian package
# and a tar.gz archive) install the same files.
function(kat_add_packaging)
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

  # What every platform's packages share is in cmake/Packaging.cmake; the
  # archive is named kat-<version>-Linux.tar.gz by CPack's own rule.
  set(CPACK_GENERATOR DEB TGZ)

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KAT_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION science)
  # The static program needs no library; a dynamic one gets its dependencies
  # from dpkg-shlibdeps.
  if(NOT KAT_CAN_LINK_STATIC)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()

  # The packages' program without the compiler's .comment section, and the
  # Debian package's manual page compressed.
  configure_file(${KAT_PLATFORM_FOLDER}/StagePackage.cmake.in
                 ${PROJECT_BINARY_DIR}/StagePackage.cmake @ONLY)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/StagePackage.cmake)
  # And its Installed-Size as dpkg reckons it.
  configure_file(${KAT_PLATFORM_FOLDER}/DebianInstalledSize.cmake.in
                 ${PROJECT_BINARY_DIR}/DebianInstalledSize.cmake @ONLY)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/DebianInstalledSize.cmake)

  include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
endfunction()
