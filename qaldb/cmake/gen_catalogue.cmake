# Builds the interface's own message file (interface.msg) into the library as
# bytes, so that its error texts and code names read right before a client
# starts the catalogue and without an install tree. The library parses the
# bytes with the same reader that loads message files at run time.
#
# Message file format, one message a line:
#   <number><TAB><name or -><TAB><text>
# the number 0x and hexadecimal, the name the code's symbolic name (- for a
# plain message), the text with C escapes (\n, \t, \\, \" ...). Lines that
# begin with # and blank lines are ignored. The line checks here are the
# quick ones, so that a broken file stops the build; the reader checks the
# rest (escapes, duplicates, lengths) and the tests hold the built-in copy to
# no faults.
#
# -DINPUT=<message file> -DOUTPUT=<C++ file> [-DSYMBOL=<name of the array>,
# k_builtin_messages by default; <name>_origin and <name>_size go with it]
if(NOT SYMBOL)
  set(SYMBOL k_builtin_messages)
endif()
file(READ "${INPUT}" _content)
file(READ "${INPUT}" _hex HEX)

# Keep list separators and brackets of the texts away from CMake's lists.
string(REPLACE ";" "@SEMI@" _lines "${_content}")
string(REPLACE "[" "@LB@" _lines "${_lines}")
string(REPLACE "]" "@RB@" _lines "${_lines}")
string(REPLACE "\r" "" _lines "${_lines}")
string(REPLACE "\n" ";" _lines "${_lines}")
set(_lineno 0)
foreach(_line IN LISTS _lines)
  math(EXPR _lineno "${_lineno} + 1")
  if(_line MATCHES "^[ \t]*$" OR _line MATCHES "^#")
    continue()
  endif()
  if(NOT _line MATCHES "^0[xX][0-9a-fA-F]+\t([A-Za-z_][A-Za-z_0-9]*|-)\t(.*)$")
    message(FATAL_ERROR "${INPUT}:${_lineno}: not <number><TAB><name><TAB><text>")
  endif()
  string(REPLACE "\\\\" "" _check "${CMAKE_MATCH_2}")
  string(REPLACE "\\\"" "" _check "${_check}")
  if(_check MATCHES "\"")
    message(FATAL_ERROR "${INPUT}:${_lineno}: a double quote in a text must be written \\\"")
  endif()
endforeach()

string(LENGTH "${_hex}" _hex_length)
math(EXPR _size "${_hex_length} / 2")
# Sixteen bytes a line keep the generated file readable in a diff.
set(_bytes "")
set(_at 0)
while(_at LESS _hex_length)
  string(SUBSTRING "${_hex}" ${_at} 32 _chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _chunk "${_chunk}")
  string(APPEND _bytes "${_chunk}\n    ")
  math(EXPR _at "${_at} + 32")
endwhile()
get_filename_component(_name "${INPUT}" NAME)
set(_out "// Generated from ${_name}; do not edit.\n#include \"qal_catalogue.h\"\n\nnamespace qaldb {\n")
string(APPEND _out "const char ${SYMBOL}_origin[] = \"${_name} (built in)\";\n")
string(APPEND _out "const unsigned char ${SYMBOL}[] = {\n    ${_bytes}0x00};\n")
string(APPEND _out "const unsigned ${SYMBOL}_size = ${_size};\n} // namespace qaldb\n")
file(WRITE "${OUTPUT}.tmp" "${_out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
