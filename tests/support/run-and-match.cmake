# cmake -DMATCHES=<regex> -P run-and-match.cmake -- <program> [args...]
#
# Runs a program the way a person would and passes only when it ends well: exit code 0, no crash,
# and a line of its output (standard output and error together) matching the regular expression.
# ctest's own PASS_REGULAR_EXPRESSION ignores the exit code, so a program that prints its line and
# then fails or crashes would pass.
cmake_minimum_required(VERSION 3.25)
set(command "")
set(after_separator FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_separator)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_separator TRUE)
  endif()
endforeach()
if(NOT command OR NOT DEFINED MATCHES)
  message(FATAL_ERROR "usage: cmake -DMATCHES=<regex> -P run-and-match.cmake -- <program> [args...]")
endif()
execute_process(COMMAND ${command} RESULT_VARIABLE result
  OUTPUT_VARIABLE output ERROR_VARIABLE output ECHO_OUTPUT_VARIABLE ECHO_ERROR_VARIABLE)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "run-and-match: the program ended with '${result}' (exit code or signal), not 0")
endif()
if(NOT output MATCHES "${MATCHES}")
  message(FATAL_ERROR "run-and-match: no output matches '${MATCHES}'")
endif()
