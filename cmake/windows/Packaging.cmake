# The Windows package: `cpack` makes kat-<version>-win64.zip, holding
# kat.exe, the README and the licence as text files with CR LF line ends.
set(KAT_PACKAGE_TEXTS ${PROJECT_BINARY_DIR}/package-texts)
foreach(text README.md LICENSE)
  get_filename_component(name ${text} NAME_WE)
  set(windows_text ${KAT_PACKAGE_TEXTS}/${name}.txt)
  add_custom_command(
    OUTPUT ${windows_text}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/${text} -DTARGET=${windows_text}
            -P ${CMAKE_CURRENT_LIST_DIR}/WindowsText.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${text} ${CMAKE_CURRENT_LIST_DIR}/WindowsText.cmake
    VERBATIM)
  list(APPEND KAT_WINDOWS_TEXTS ${windows_text})
endforeach()
add_custom_target(kat_package_texts ALL DEPENDS ${KAT_WINDOWS_TEXTS})

install(TARGETS kat RUNTIME DESTINATION .)
install(FILES ${KAT_WINDOWS_TEXTS} DESTINATION .)

# The name, version and summary come from project(); the file is named
# kat-<version>-win64.zip by CPack's own rule.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_VENDOR "the kat developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

include(CPack)
