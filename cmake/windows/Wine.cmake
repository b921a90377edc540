# Running the Windows programs of a build made on Linux: through Wine, in a
# Wine prefix of the build's own, each run bounded in time. `wine-run` runs
# one program; `wine-session start` prepares the prefix and keeps its Wine
# server running between runs (a run then takes a tenth of a second instead
# of seconds), `wine-session stop` ends the server.
find_program(KAT_WINE wine)
if(NOT KAT_WINE)
  message(WARNING "kat: Wine is not installed; the Windows tests cannot run")
endif()
# The server and the start-up program of the same Wine.
get_filename_component(_kat_wine_folder "${KAT_WINE}" DIRECTORY)
find_program(KAT_WINESERVER wineserver HINTS ${_kat_wine_folder})
find_program(KAT_WINEBOOT wineboot HINTS ${_kat_wine_folder})
set(KAT_WINEPREFIX ${PROJECT_BINARY_DIR}/wine-prefix CACHE PATH
    "Wine prefix for the test runs, made on first use")
set(KAT_WINE_TIMEOUT 300 CACHE STRING "Seconds that one Wine run may take")

configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.in ${PROJECT_BINARY_DIR}/wine-run @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-session.in ${PROJECT_BINARY_DIR}/wine-session @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)

# Makes every test of the current folder need the running Wine server, and
# bounds each: a hung server fails the run in minutes, not in hours.
function(kat_tests_need_wine)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT 900)
  endif()
endfunction()
