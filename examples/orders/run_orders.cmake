# Runs the example application on its script: builds the form file from its
# description with formtool, plays the script, compares what the program
# prints with orders.expected and makes the picture of the form.
# -DWINE_RUN= -DFORMTOOL= -DORDERS= -DSOURCE= -DWORK=
file(MAKE_DIRECTORY "${WORK}")
foreach(name orders.txt orders.script orders.expected)
  file(COPY "${SOURCE}/${name}" DESTINATION "${WORK}")
endforeach()
execute_process(COMMAND "${WINE_RUN}" "${FORMTOOL}" build orders.txt orders.frm --version 6
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE built ERROR_VARIABLE build_error)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "formtool build failed (${built}): ${build_error}")
endif()
execute_process(COMMAND "${WINE_RUN}" "${ORDERS}" --script orders.script orders.frm
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE played OUTPUT_VARIABLE output ERROR_VARIABLE errors
  TIMEOUT 120)
string(REPLACE "\r\n" "\n" output "${output}")
file(READ "${WORK}/orders.expected" expected)
if(NOT played EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "orders ended with ${played}\n--- printed:\n${output}--- expected:\n${expected}--- errors:\n${errors}")
endif()
execute_process(COMMAND "${WINE_RUN}" "${FORMTOOL}" shot orders.frm orders.png
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE shot ERROR_VARIABLE shot_error)
if(NOT shot EQUAL 0)
  message(FATAL_ERROR "formtool shot failed (${shot}): ${shot_error}")
endif()
message(STATUS "picture of the order form: ${WORK}/orders.png")
