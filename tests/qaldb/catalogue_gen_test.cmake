# Runs the catalogue generator on message files made here and checks the
# table it writes, and that malformed lines are refused.
set(dir "${WORK}/catalogue_gen")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
set(tab "\t")
file(WRITE "${dir}/good.msg"
  "# comment line\n"
  "\n"
  "0x8a948002${tab}QALX_E_SQL${tab}Semicolons; [brackets] and \\\"quotes\\\"\\n\n"
  "0x89CE9A33${tab}-${tab}Plain message with a tab\\there\r\n")
execute_process(COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${dir}/out.cpp" "-DINPUTS=${dir}/good.msg"
                -P "${GENERATOR}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "generator failed on a good file: ${err}")
endif()
file(READ "${dir}/out.cpp" out)
foreach(expected
    "{0x8a948002u, \"QALX_E_SQL\", \"Semicolons; [brackets] and \\\"quotes\\\"\\n\"},"
    "{0x89CE9A33u, nullptr, \"Plain message with a tab\\there\"},"
    "k_catalogue_size = 2;")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "generated table lacks: ${expected}\n--- got:\n${out}")
  endif()
endforeach()

foreach(bad "12345${tab}-${tab}no 0x" "0x1234 - spaces instead of tabs" "0x1234${tab}-${tab}bare \" quote")
  file(WRITE "${dir}/bad.msg" "${bad}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${dir}/bad.cpp" "-DINPUTS=${dir}/bad.msg"
                  -P "${GENERATOR}" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "generator accepted a malformed line: ${bad}")
  endif()
endforeach()
