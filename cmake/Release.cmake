# The release: the version is the one in project(); CHANGELOG.md's first
# entry must be that version's, and gives the release date. From them come
# the manual page (its header names the version and the date) and the
# changelog in Debian's format that the package carries.

# An edit of CHANGELOG.md configures the build again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
file(READ ${PROJECT_SOURCE_DIR}/CHANGELOG.md _kat_changelog)
set(_kat_heading_regex "## ([^ \n]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)")
if(NOT _kat_changelog MATCHES "${_kat_heading_regex}")
  message(FATAL_ERROR "kat: CHANGELOG.md has no entry \"## VERSION (YYYY-MM-DD)\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "kat: the first entry of CHANGELOG.md is for ${CMAKE_MATCH_1}, "
                      "the project's version is ${PROJECT_VERSION}")
endif()
set(KAT_RELEASE_DATE "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")

set(KAT_MAINTAINER "kat developers <kat@users.noreply.invalid>")

configure_file(${PROJECT_SOURCE_DIR}/doc/kat.1.in ${PROJECT_BINARY_DIR}/doc/kat.1 @ONLY)

# "Tue, 15 Dec 2026 12:00:00 +0000" for the date YEAR-MONTH-DAY and the
# time TIME ("12:00").
function(kat_rfc2822_date out year month day time)
  math(EXPR month "${month}")  # no leading zero
  math(EXPR day "${day}")
  # The day of the week (0 is Sunday) by Sakamoto's method.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  set(y ${year})
  if(month LESS 3)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  if(day LESS 10)
    set(day "0${day}")
  endif()
  set(${out} "${weekday_name}, ${day} ${month_name} ${year} ${time}:00 +0000" PARENT_SCOPE)
endfunction()

# Every entry of CHANGELOG.md in Debian's changelog format: the list items
# ("- " and their indented lines) become the entry's lines, indented by two.
# Releases of one day are told apart by the time, as Debian's tools want
# each entry later than the one below it: the newest at noon, each older
# one a minute before the one above it.
set(_kat_debian_changelog "")
set(_kat_minutes 720)
string(FIND "${_kat_changelog}" "\n## " _kat_at)
while(_kat_at GREATER -1)
  math(EXPR _kat_at "${_kat_at} + 1")
  string(SUBSTRING "${_kat_changelog}" ${_kat_at} -1 _kat_changelog)
  string(FIND "${_kat_changelog}" "\n## " _kat_at)
  string(SUBSTRING "${_kat_changelog}" 0 ${_kat_at} _kat_entry)
  if(NOT _kat_entry MATCHES "^${_kat_heading_regex}\n(.*)$")
    message(FATAL_ERROR "kat: CHANGELOG.md: an entry's heading is not \"## VERSION (YYYY-MM-DD)\"")
  endif()
  set(_kat_version ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_5}" _kat_body)
  math(EXPR _kat_hour "${_kat_minutes} / 60")
  math(EXPR _kat_minute "${_kat_minutes} % 60")
  if(_kat_minute LESS 10)
    set(_kat_minute "0${_kat_minute}")
  endif()
  if(_kat_hour LESS 10)
    set(_kat_hour "0${_kat_hour}")
  endif()
  kat_rfc2822_date(_kat_date ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4}
                   "${_kat_hour}:${_kat_minute}")
  math(EXPR _kat_minutes "${_kat_minutes} - 1")
  string(REGEX REPLACE "\n  " "\n    " _kat_body "\n${_kat_body}")
  string(REGEX REPLACE "\n- " "\n  * " _kat_body "${_kat_body}")
  string(REGEX REPLACE "\n([^ \n])" "\n  \\1" _kat_body "${_kat_body}")
  string(APPEND _kat_debian_changelog
         "${PROJECT_NAME} (${_kat_version}) unstable; urgency=medium\n"
         "${_kat_body}\n\n -- ${KAT_MAINTAINER}  ${_kat_date}\n\n")
endwhile()
string(STRIP "${_kat_debian_changelog}" _kat_debian_changelog)
file(WRITE ${PROJECT_BINARY_DIR}/doc/changelog.new "${_kat_debian_changelog}\n")
configure_file(${PROJECT_BINARY_DIR}/doc/changelog.new ${PROJECT_BINARY_DIR}/doc/changelog COPYONLY)
