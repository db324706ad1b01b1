# Runs an example program once and checks its exit status, standard output and standard error.
#
#   -DPROGRAM=path          the program
#   -DARGS=a;b;c            its arguments (a list)
#   -DSTDIN=file            standard input (otherwise empty)
#   -DSTATUS=n              the expected exit status
#   -DSTDOUT_FILE=file      standard output must equal this file byte for byte, or
#   -DSTDOUT=text           ... this text
#   -DSTDERR_MATCH=regex    standard error must match this (otherwise it must be empty)
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED STDIN)
  set(STDIN /dev/null)
endif()
execute_process(COMMAND "${PROGRAM}" ${ARGS} INPUT_FILE "${STDIN}" OUTPUT_VARIABLE output
                ERROR_VARIABLE errors RESULT_VARIABLE status)
get_filename_component(name "${PROGRAM}" NAME)
set(what "${name} ${ARGS}")
if(NOT status STREQUAL "${STATUS}")
  message(FATAL_ERROR "${what}: exit status ${status}, expected ${STATUS}; stderr:\n${errors}")
endif()
if(DEFINED STDOUT_FILE)
  file(READ "${STDOUT_FILE}" expected)
elseif(DEFINED STDOUT)
  set(expected "${STDOUT}")
endif()
if(DEFINED expected AND NOT output STREQUAL expected)
  message(FATAL_ERROR "${what}: standard output\n[${output}]\nexpected\n[${expected}]")
endif()
if(DEFINED STDERR_MATCH)
  if(NOT errors MATCHES "${STDERR_MATCH}")
    message(FATAL_ERROR "${what}: standard error [${errors}] does not match [${STDERR_MATCH}]")
  endif()
elseif(NOT errors STREQUAL "")
  message(FATAL_ERROR "${what}: unexpected standard error:\n${errors}")
endif()
