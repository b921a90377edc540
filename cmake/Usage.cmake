# The usage texts from their one source, src/usage.txt (its first lines
# tell its form), made when the build is configured: nothing built is run
# for them, so a cross build makes them the same way. It provides
#   ${KAT_GENERATED_DIR}/usage_help.inc  the lines of `kat --help`, each a
#                                        C++ string literal and a comma,
#                                        included by src/usage.cpp
#   KAT_MAN_SYNOPSIS                     the manual page's SYNOPSIS and the
#   KAT_MAN_OPTIONS                      paragraphs of its OPTIONS, in roff,
#                                        for doc/kat.1.in
#   KAT_HELP_TEXT                        the lines of `kat --help` as text,
#                                        each ending in LF, for the Windows
#                                        package's README.txt
#
# The file is walked a line at a time with string(FIND), never as a CMake
# list, since its texts hold semicolons and brackets.

set(_kat_usage_source ${PROJECT_SOURCE_DIR}/src/usage.txt)
set(KAT_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
# An edit of the usage configures the build again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${_kat_usage_source})
file(READ ${_kat_usage_source} _kat_usage)

# Splits the first line off the text in the variable text_var: the line
# (without its LF) into line_var, the rest back into text_var.
macro(_kat_usage_next_line text_var line_var)
  string(FIND "${${text_var}}" "\n" _kat_end)
  if(_kat_end EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${_kat_end} ${line_var})
    math(EXPR _kat_end "${_kat_end} + 1")
    string(SUBSTRING "${${text_var}}" ${_kat_end} -1 ${text_var})
  endif()
endmacro()

# A text of the command line (an option's name, a value's name) in roff: a
# minus sign is \-, as the page's options are typed.
function(_kat_roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A word of a form in roff: an option in bold, a value's name in italics,
# the brackets around them and the bars between them as they are.
function(_kat_roff_word out word)
  if(NOT word MATCHES "^(\\[*)([^][]*)(\\]*)$")
    message(FATAL_ERROR "kat: src/usage.txt: a bracket inside the word ${word}")
  endif()
  set(lead "${CMAKE_MATCH_1}")
  set(core "${CMAKE_MATCH_2}")
  set(trail "${CMAKE_MATCH_3}")
  _kat_roff_text(text "${core}")
  if(core MATCHES "^-")
    set(text "\\fB${text}\\fP")
  elseif(core MATCHES "^[A-Z]+$")
    set(text "\\fI${text}\\fP")
  endif()
  set(${out} "${lead}${text}${trail}" PARENT_SCOPE)
endfunction()

# A form's words, separated by blanks, as a line of the SYNOPSIS.
function(_kat_roff_form out words)
  set(line "\\fBkat\\fP")
  while(NOT words STREQUAL "")
    string(FIND "${words}" " " end)
    if(end EQUAL -1)
      set(word "${words}")
      set(words "")
    else()
      string(SUBSTRING "${words}" 0 ${end} word)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${words}" ${end} -1 words)
    endif()
    if(NOT word STREQUAL "")
      _kat_roff_word(word "${word}")
      string(APPEND line " ${word}")
    endif()
  endwhile()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# An option's names and value as the tag of its paragraph in the page:
# "\fB\-\-points\fP \fIFILE\fP, \fB\-\-points=\fP\fIFILE\fP".
function(_kat_roff_tag out names value)
  set(tag "")
  set(equals_forms "")
  string(REPLACE ", " "\n" names "${names}")
  while(NOT names STREQUAL "")
    _kat_usage_next_line(names name)
    _kat_roff_text(text "${name}")
    if(NOT tag STREQUAL "")
      string(APPEND tag ", ")
    endif()
    string(APPEND tag "\\fB${text}\\fP")
    if(NOT value STREQUAL "" AND name MATCHES "^--")
      _kat_roff_text(value_text "${value}")
      string(APPEND equals_forms ", \\fB${text}=\\fP\\fI${value_text}\\fP")
    endif()
  endwhile()
  if(NOT value STREQUAL "")
    _kat_roff_text(value_text "${value}")
    string(APPEND tag " \\fI${value_text}\\fP")
  endif()
  set(${out} "${tag}${equals_forms}" PARENT_SCOPE)
endfunction()

set(_kat_option_regex "^option (-[^ ,]+(, -[^ ,]+)*)( ([^ ].*))?$")

# First pass: the options' column in the help, two blanks after the longest
# names (with their value) of an option, which are indented by two.
set(_kat_column 0)
set(_kat_rest "${_kat_usage}")
while(NOT _kat_rest STREQUAL "")
  _kat_usage_next_line(_kat_rest _kat_line)
  if(_kat_line MATCHES "^option ")
    if(NOT _kat_line MATCHES "${_kat_option_regex}")
      message(FATAL_ERROR "kat: src/usage.txt: not \"option NAMES [VALUE]\": ${_kat_line}")
    endif()
    string(LENGTH "${CMAKE_MATCH_1}${CMAKE_MATCH_3}" _kat_length)
    math(EXPR _kat_length "${_kat_length} + 4")
    if(_kat_length GREATER _kat_column)
      set(_kat_column ${_kat_length})
    endif()
  endif()
endwhile()

# Second pass: every line in its place.
set(_kat_help "")           # the help's lines, as C++ literals
set(KAT_MAN_SYNOPSIS "")
set(KAT_MAN_OPTIONS "")
set(_kat_pending_tag "")    # an option's names, until its first brief line
set(_kat_in_option FALSE)   # page lines belong to an option
set(_kat_rest "${_kat_usage}")
set(_kat_line_number 0)
while(NOT _kat_rest STREQUAL "")
  _kat_usage_next_line(_kat_rest _kat_line)
  math(EXPR _kat_line_number "${_kat_line_number} + 1")
  if(_kat_line STREQUAL "" OR _kat_line MATCHES "^#")
    continue()
  endif()
  if(NOT _kat_line MATCHES "^(form|help|option|brief|page)( (.*))?$")
    message(FATAL_ERROR "kat: src/usage.txt:${_kat_line_number}: no keyword: ${_kat_line}")
  endif()
  set(_kat_keyword ${CMAKE_MATCH_1})
  set(_kat_text "${CMAKE_MATCH_3}")

  # An option without a brief line stands alone in the help.
  if(NOT _kat_keyword STREQUAL "brief" AND NOT _kat_pending_tag STREQUAL "")
    string(APPEND _kat_help "  ${_kat_pending_tag}\n")
    set(_kat_pending_tag "")
  endif()
  if(_kat_keyword STREQUAL "brief" OR _kat_keyword STREQUAL "page")
    if(NOT _kat_in_option)
      message(FATAL_ERROR "kat: src/usage.txt:${_kat_line_number}: "
                          "\"${_kat_keyword}\" outside an option")
    endif()
  else()
    set(_kat_in_option FALSE)
  endif()

  if(_kat_keyword STREQUAL "form")
    if(KAT_MAN_SYNOPSIS STREQUAL "")
      set(_kat_help_line "Usage: kat")
    else()
      set(_kat_help_line "       kat")
    endif()
    if(NOT _kat_text STREQUAL "")
      string(APPEND _kat_help_line " ${_kat_text}")
    endif()
    string(APPEND _kat_help "${_kat_help_line}\n")
    _kat_roff_form(_kat_roff "${_kat_text}")
    if(NOT KAT_MAN_SYNOPSIS STREQUAL "")
      string(APPEND KAT_MAN_SYNOPSIS "\n.br\n")
    endif()
    string(APPEND KAT_MAN_SYNOPSIS "${_kat_roff}")
  elseif(_kat_keyword STREQUAL "help")
    string(APPEND _kat_help "${_kat_text}\n")
  elseif(_kat_keyword STREQUAL "option")
    if(NOT _kat_line MATCHES "${_kat_option_regex}")
      message(FATAL_ERROR "kat: src/usage.txt:${_kat_line_number}: "
                          "not \"option NAMES [VALUE]\": ${_kat_line}")
    endif()
    set(_kat_pending_tag "${CMAKE_MATCH_1}${CMAKE_MATCH_3}")
    _kat_roff_tag(_kat_roff "${CMAKE_MATCH_1}" "${CMAKE_MATCH_4}")
    if(NOT KAT_MAN_OPTIONS STREQUAL "")
      string(APPEND KAT_MAN_OPTIONS "\n")
    endif()
    string(APPEND KAT_MAN_OPTIONS ".TP\n${_kat_roff}")
    set(_kat_in_option TRUE)
  elseif(_kat_keyword STREQUAL "brief")
    if(_kat_pending_tag STREQUAL "")
      string(REPEAT " " ${_kat_column} _kat_help_line)
    else()
      set(_kat_help_line "  ${_kat_pending_tag}")
      string(LENGTH "${_kat_help_line}" _kat_length)
      math(EXPR _kat_length "${_kat_column} - ${_kat_length}")
      string(REPEAT " " ${_kat_length} _kat_padding)
      string(APPEND _kat_help_line "${_kat_padding}")
      set(_kat_pending_tag "")
    endif()
    string(APPEND _kat_help "${_kat_help_line}${_kat_text}\n")
  elseif(_kat_keyword STREQUAL "page")
    string(APPEND KAT_MAN_OPTIONS "\n${_kat_text}")
  endif()
endwhile()
if(NOT _kat_pending_tag STREQUAL "")
  string(APPEND _kat_help "  ${_kat_pending_tag}\n")
endif()
if(KAT_MAN_SYNOPSIS STREQUAL "" OR KAT_MAN_OPTIONS STREQUAL "")
  message(FATAL_ERROR "kat: src/usage.txt names no form or no option")
endif()
string(CONFIGURE "${KAT_MAN_OPTIONS}" KAT_MAN_OPTIONS @ONLY)

set(KAT_HELP_TEXT "${_kat_help}")

# Each line of the help a C++ string literal.
string(REPLACE "\\" "\\\\" _kat_help "${_kat_help}")
string(REPLACE "\"" "\\\"" _kat_help "${_kat_help}")
string(REGEX REPLACE "([^\n]*)\n" "    \"\\1\",\n" _kat_help "${_kat_help}")
# Written only when it changes, so that configuring again rebuilds nothing.
file(WRITE ${KAT_GENERATED_DIR}/usage_help.inc.new
     "// The lines of `kat --help`, written from src/usage.txt by cmake/Usage.cmake.\n"
     "${_kat_help}")
configure_file(${KAT_GENERATED_DIR}/usage_help.inc.new ${KAT_GENERATED_DIR}/usage_help.inc
               COPYONLY)
