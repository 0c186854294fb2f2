# Makes the example's menu files from their descriptions with formtool
# build, runs menu_demo --once in that folder and compares what it prints.
# -D WINE_RUN FORMTOOL DEMO SOURCE OUT
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
foreach(name bar panel pocket shapes)
  execute_process(COMMAND "${WINE_RUN}" "${FORMTOOL}" build "${SOURCE}/${name}.txt" "${OUT}/${name}.mnu"
    RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "formtool build ${name}.txt: ${status} ${errors}")
  endif()
endforeach()
execute_process(COMMAND "${WINE_RUN}" "${DEMO}" --once WORKING_DIRECTORY "${OUT}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output)
set(expected "bar made, panel made, pocket made\ncommand 0 \"shapes\" from button 11\npalette \"shapes.mnu\" open\npocket shown\n")
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
  message(FATAL_ERROR "menu_demo --once: status ${status}\n--- printed\n${output}--- expected\n${expected}")
endif()
file(READ "${OUT}/menulocn.txt" saved)
if(NOT saved MATCHES "^BAR_MENU [0-9]+ [0-9]+ [0-9]+ [0-9]+\r?\nPANEL_MENU [0-9]+ [0-9]+ [0-9]+ [0-9]+\r?\n$")
  message(FATAL_ERROR "saved locations: ${saved}")
endif()
