# Fails when a header or source of the library includes a header of a subsystem above its own:
# dependencies point down only (strings <- ucd <- cursors <- numbers, converters, formatters),
# and a public header includes no internal one of another subsystem.
# -DSOURCE_DIR=<the repository root>
cmake_minimum_required(VERSION 3.25)
set(below_strings "")
set(below_ucd strings)
set(below_cursors strings ucd)
set(below_numbers strings ucd cursors)
set(below_converters strings ucd cursors)
set(below_formatters strings ucd cursors)
set(below_rtaux "")
set(failures "")
foreach(subsystem strings ucd cursors numbers converters formatters rtaux)
  file(GLOB_RECURSE files "${SOURCE_DIR}/include/qorvi/${subsystem}/*.hpp"
       "${SOURCE_DIR}/src/${subsystem}/*.hpp" "${SOURCE_DIR}/src/${subsystem}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${file}" includes REGEX "^#include <qorvi/[a-z_0-9]+/")
    foreach(line ${includes})
      string(REGEX MATCH "<qorvi/([a-z_0-9]+)/" _ "${line}")
      set(target ${CMAKE_MATCH_1})
      if(NOT target STREQUAL subsystem AND NOT target STREQUAL "internal" AND
         NOT target IN_LIST below_${subsystem})
        list(APPEND failures "${file} includes a header of ${target}/")
      endif()
    endforeach()
  endforeach()
endforeach()
# The root headers sit below every subsystem (the umbrella header aside).
file(GLOB root_files "${SOURCE_DIR}/include/qorvi/*.hpp" "${SOURCE_DIR}/include/qorvi/internal/*.hpp"
     "${SOURCE_DIR}/src/*.cpp")
list(FILTER root_files EXCLUDE REGEX "/all\\.hpp$")
foreach(file ${root_files})
  file(STRINGS "${file}" includes REGEX "^#include <qorvi/[a-z_0-9]+/")
  list(FILTER includes EXCLUDE REGEX "<qorvi/internal/")
  if(includes)
    list(APPEND failures "${file} includes a subsystem header")
  endif()
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "includes that point up a layer:\n${text}")
endif()
