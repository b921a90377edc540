# Windows (64-bit, built with MinGW-w64, usually on Linux with the toolchain
# file beside this one): the platform services over the standard handles
# (src/windows), every program linked statically with the usual hardening,
# kat.exe with a version resource, a zip package, and the tests that only a
# Windows program has. A build made on Linux runs its test programs through
# Wine.
if(KAT_SANITIZE)
  message(FATAL_ERROR "kat: the sanitizers and the fuzz targets are not built for Windows")
endif()
enable_language(RC)  # the version resource
set(KAT_PLATFORM_FOLDER ${CMAKE_CURRENT_LIST_DIR})

# ---------------------------------------------------------------- code generation and linking
# Every program linked statically, so that it needs no DLL beyond the
# system's; stack protection (its run-time comes in at link time); and an
# image that loads anywhere in the 64-bit address space, with data that
# cannot run.
# Unused functions are dropped; data is not split by variable, since under
# -fdata-sections this compiler gives every variable, zero-filled ones too,
# a .data$ section of its own, stored in the file (a 32 KiB buffer became
# 32 KiB of zeros in kat.exe).
add_compile_options(-fstack-protector-strong -ffunction-sections)
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
# No link time in the header, so that two builds give the same bytes.
add_link_options(-static -fstack-protector-strong
                 -Wl,--dynamicbase,--high-entropy-va,--nxcompat -Wl,--gc-sections
                 -Wl,--no-insert-timestamp)

# Every program is linked statically already.
function(kat_finish_program target)
endfunction()

if(CMAKE_CROSSCOMPILING)
  include(${KAT_PLATFORM_FOLDER}/Wine.cmake)
endif()

# ---------------------------------------------------------------- sources
add_library(katplatform STATIC ${PROJECT_SOURCE_DIR}/src/windows/platform_windows.cpp)
target_include_directories(katplatform PUBLIC ${PROJECT_SOURCE_DIR}/src)

# kat.exe carries the version resource that Windows shows in the file's
# properties.
configure_file(${PROJECT_SOURCE_DIR}/src/windows/version.rc.in ${PROJECT_BINARY_DIR}/version.rc
               @ONLY)
set(KAT_PLATFORM_PROGRAM_SOURCES ${PROJECT_BINARY_DIR}/version.rc)

set(KAT_PLATFORM_TEST_SOURCES ${PROJECT_SOURCE_DIR}/tests/windows/platform_cases_test.cpp)

# ---------------------------------------------------------------- tests
function(kat_add_platform_tests)
  add_test(NAME windows_package
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/package/check_windows_zip.py
                   ${CMAKE_CPACK_COMMAND} ${CMAKE_OBJDUMP} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_CROSSCOMPILING_EMULATOR})

  # kat.exe started by a Windows program with standard handles that no shell
  # gives it: none, invalid ones, Windows pipes.
  add_executable(launcher ${PROJECT_SOURCE_DIR}/tests/windows/launcher.cpp)
  add_test(NAME windows_handles
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/windows/test_launcher.py
                   --launcher $<TARGET_FILE:launcher> --kat $<TARGET_FILE:kat> ${KAT_RUNNER})
  # The console services as a program started from Explorer meets them, in
  # a console of its own: the window held open, a path in the console's
  # code page; and kat.exe itself started with a dropped job file.
  add_executable(console_program ${PROJECT_SOURCE_DIR}/tests/windows/console_program.cpp)
  target_link_libraries(console_program PRIVATE katprogram)
  add_executable(console_launcher ${PROJECT_SOURCE_DIR}/tests/windows/console_launcher.cpp)
  add_test(NAME windows_console
           COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/windows/test_console.py
                   --launcher $<TARGET_FILE:console_launcher>
                   --program $<TARGET_FILE:console_program> --kat $<TARGET_FILE:kat>
                   ${KAT_RUNNER})
  set_tests_properties(windows_package windows_handles windows_console
                       PROPERTIES ENVIRONMENT "${KAT_TEST_PYTHONPATH}")

  if(CMAKE_CROSSCOMPILING)
    # One Wine server for all the runs, started first and stopped last.
    kat_tests_need_wine()
    add_test(NAME wine_start COMMAND ${PROJECT_BINARY_DIR}/wine-session start)
    add_test(NAME wine_stop COMMAND ${PROJECT_BINARY_DIR}/wine-session stop)
    set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
  endif()
endfunction()

# ---------------------------------------------------------------- packages
# The Windows package: `cpack` makes kat-<version>-win64.zip, holding
# kat.exe, README.txt and the licence as text files with CR LF line ends.
# README.txt is written for a Windows user (doc/windows-readme.txt.in), with
# the help of this build in it: the lines of `kat --help`, made from
# src/usage.txt when the build is configured (cmake/Usage.cmake), since a
# cross build cannot run kat.exe.
function(kat_add_packaging)
  set(KAT_PACKAGE_TEXTS ${PROJECT_BINARY_DIR}/package-texts)
  set(readme ${KAT_GENERATED_DIR}/README.txt)
  # The template's line of the help ends its last line.
  string(REGEX REPLACE "\n$" "" KAT_HELP_LINES "${KAT_HELP_TEXT}")
  configure_file(${PROJECT_SOURCE_DIR}/doc/windows-readme.txt.in ${readme} @ONLY)
  foreach(text ${readme} ${PROJECT_SOURCE_DIR}/LICENSE)
    get_filename_component(name ${text} NAME_WE)
    set(windows_text ${KAT_PACKAGE_TEXTS}/${name}.txt)
    add_custom_command(
      OUTPUT ${windows_text}
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${text} -DTARGET=${windows_text}
              -P ${KAT_PLATFORM_FOLDER}/WindowsText.cmake
      DEPENDS ${text} ${KAT_PLATFORM_FOLDER}/WindowsText.cmake
      VERBATIM)
    list(APPEND KAT_WINDOWS_TEXTS ${windows_text})
  endforeach()
  add_custom_target(kat_package_texts ALL DEPENDS ${KAT_WINDOWS_TEXTS})

  install(TARGETS kat RUNTIME DESTINATION .)
  install(FILES ${KAT_WINDOWS_TEXTS} DESTINATION .)

  # What every platform's packages share is in cmake/Packaging.cmake; the
  # file is named kat-<version>-win64.zip by CPack's own rule.
  set(CPACK_GENERATOR ZIP)

  include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
endfunction()
