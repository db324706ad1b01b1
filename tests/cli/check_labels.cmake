# labels: the 91 labels in registry order with their decoders and encoders, each accepted by
# decode and encode.
# -DPROGRAM=...
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${PROGRAM}" labels RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "labels: status ${status}, stderr [${errors}]")
endif()
string(REGEX REPLACE "\n$" "" output "${output}")
string(REPLACE "\n" ";" lines "${output}")
list(LENGTH lines count)
if(NOT count EQUAL 91)
  message(FATAL_ERROR "labels: ${count} lines, expected 91:\n${output}")
endif()
set(decoders "")
set(encoders "")
foreach(line ${lines})
  if(NOT line MATCHES "^([a-z0-9]+)\t([A-Za-z0-9]+_Decoder)\t([A-Za-z0-9]+_Encoder)$")
    message(FATAL_ERROR "labels: malformed line [${line}]")
  endif()
  list(APPEND decoders ${CMAKE_MATCH_2})
  list(APPEND encoders ${CMAKE_MATCH_3})
  execute_process(COMMAND "${PROGRAM}" encode --to ${CMAKE_MATCH_1} INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE encoded ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT encoded STREQUAL "" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "encode --to ${CMAKE_MATCH_1}: status ${status} ${errors}")
  endif()
  # Every label listed names an encoding that decode accepts (empty input: empty output).
  execute_process(COMMAND "${PROGRAM}" decode --from ${CMAKE_MATCH_1} INPUT_FILE /dev/null
                  RESULT_VARIABLE status OUTPUT_VARIABLE decoded ERROR_VARIABLE errors)
  if(NOT status EQUAL 0 OR NOT decoded STREQUAL "" OR NOT errors STREQUAL "")
    message(FATAL_ERROR "decode --from ${CMAKE_MATCH_1}: status ${status} ${errors}")
  endif()
endforeach()
list(REMOVE_DUPLICATES decoders)
list(LENGTH decoders kinds)
if(NOT kinds EQUAL 13)
  message(FATAL_ERROR "labels: ${kinds} decoders, expected 13: ${decoders}")
endif()
list(REMOVE_DUPLICATES encoders)
list(LENGTH encoders kinds)
if(NOT kinds EQUAL 14)
  message(FATAL_ERROR "labels: ${kinds} encoders, expected 14: ${encoders}")
endif()
foreach(expected 0 "csutf8\tUTF8_Decoder\tUTF8_Encoder" 1 "utf8\tUTF8_Decoder\tUTF8_Encoder"
        90 "koi8\tKOI8R_Decoder\tKOI8R_Encoder")
  if(expected MATCHES "^[0-9]+$")
    list(GET lines ${expected} line)
  elseif(NOT line STREQUAL expected)
    message(FATAL_ERROR "labels: found [${line}], expected [${expected}]")
  endif()
endforeach()
foreach(expected "shiftjis\tShiftJIS_Decoder\tShiftJIS_Encoder" "gbk\tGB18030_Decoder\tGBK_Encoder"
        "gb18030\tGB18030_Decoder\tGB18030_Encoder" "csgb18030\tGB18030_Decoder\tGB18030_Encoder"
        "cp936\tGB18030_Decoder\tGBK_Encoder" "latin9\tISO885915_Decoder\tISO885915_Encoder"
        "eucjp\tEUCJP_Decoder\tEUCJP_Encoder" "visual\tISO88598_Decoder\tISO88598_Encoder"
        "l5\tISO88599_Decoder\tISO88599_Encoder")
  if(NOT expected IN_LIST lines)
    message(FATAL_ERROR "labels: no line [${expected}]")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" labels extra RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "labels extra: status ${status}")
endif()
