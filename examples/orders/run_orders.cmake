# Runs the example application on its script: builds the form file and the
# menu bar's file from their descriptions with formtool, plays the script,
# compares what the program prints with orders.expected and makes pictures
# of the form and of the bar.
# -DWINE_RUN= -DFORMTOOL= -DORDERS= -DSOURCE= -DWORK=
file(MAKE_DIRECTORY "${WORK}")
foreach(name orders.txt orders_bar.txt orders.script orders.expected)
  file(COPY "${SOURCE}/${name}" DESTINATION "${WORK}")
endforeach()
foreach(pair "orders.txt;orders.frm" "orders_bar.txt;orders_bar.mnu")
  list(GET pair 0 description)
  list(GET pair 1 made)
  execute_process(COMMAND "${WINE_RUN}" "${FORMTOOL}" build ${description} ${made} --version 6
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE built ERROR_VARIABLE build_error)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "formtool build ${description} failed (${built}): ${build_error}")
  endif()
endforeach()
execute_process(COMMAND "${WINE_RUN}" "${ORDERS}" --script orders.script orders.frm orders_bar.mnu
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE played OUTPUT_VARIABLE output ERROR_VARIABLE errors
  TIMEOUT 120)
string(REPLACE "\r\n" "\n" output "${output}")
file(READ "${WORK}/orders.expected" expected)
if(NOT played EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "orders ended with ${played}\n--- printed:\n${output}--- expected:\n${expected}--- errors:\n${errors}")
endif()
foreach(pair "orders.frm;orders.png" "orders_bar.mnu;orders_bar.png")
  list(GET pair 0 made)
  list(GET pair 1 picture)
  execute_process(COMMAND "${WINE_RUN}" "${FORMTOOL}" shot ${made} ${picture}
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE shot ERROR_VARIABLE shot_error)
  if(NOT shot EQUAL 0)
    message(FATAL_ERROR "formtool shot ${made} failed (${shot}): ${shot_error}")
  endif()
  message(STATUS "picture: ${WORK}/${picture}")
endforeach()
