# Runs qalbatch on one transcript case and compares what it did with what the
# case expects. A case is a set of files beside each other:
#   <name>.in         standard input (required, may be empty)
#   <name>.args       optional: the command line, one argument a line
#   <name>.env        optional: NAME=VALUE lines set for the run (the
#                     schema file is schemas.ini in the working directory
#                     unless QAL_SCHEMA_FILE is set here)
#   <name>.d/         optional: files copied into the working directory
#   <name>.qalutl     optional: the debug control file, placed where the
#                     utility looks for it for the run and removed after it
#                     (DEBUG_DIR, or else the working directory as $TMPDIR)
#   <name>.out        the exact standard output ("\r\n" counts as "\n")
#   <name>.native.out, <name>.win.out  optional replacements of .out
#   <name>.contains   optional: lines that must each appear in standard
#                     output; with it, .out may be left out
#   <name>.maxfiles   optional: limit of open files for the run (native)
#   <name>.status     the exit status
#   <name>.outfile    optional: the exact contents of out.txt afterwards
#   <name>.only       optional: the platforms (native, win) the case runs on
#   <name>.trace      optional: lines that must each appear in trace.out
#   <name>.notrace    optional: lines that must not appear in standard output
#   <name>.stderr     optional: lines that must each appear in standard error
#   <name>.stdoutfile optional: a file that standard output is written to
#                     (/dev/full: a failing output); .out then expects none
#   <name>.next       optional: standard input of a second run in the same
#                     working directory once the first has ended (same
#                     arguments and environment; what the first left in a
#                     database); its exact standard output is <name>.next.out
#   <name>.mask       optional: regular expressions, one a line; every match
#                     in standard output and out.txt is replaced by <...>
#                     before they are compared (addresses, counts that
#                     depend on the engine or the platform)
# In any of these, @WORK@ stands for the working directory, @BUILD@ for a
# short name of the build (nat, w32, w64: builds tested side by side against
# one server keep their objects apart by it), @ENV:<name>@
# for a setting of the run's environment (a case without it is skipped), and
# @REPEAT:<count>:<text>@ for the text repeated count times, @BYTE:<n>@ for
# the byte of decimal value n, @NUL@ for a NUL byte (in .in and .d files).
#
# Called with -DPROGRAM= -DCASE=<source path without extension> -DWORK=
# -DPLATFORM=native|win [-DEMULATOR=] [-DDEBUG_DIR=] [-DBUILD=].

cmake_minimum_required(VERSION 3.25)

function(read_case_file path out)
  file(READ "${path}" content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "@WORK@" "${WORK}" content "${content}")
  string(REPLACE "@BUILD@" "${BUILD}" content "${content}")
  # @ENV:<name>@ stands for a setting of the run (the test cluster's port);
  # a case that needs one it lacks is skipped, unless the run requires it.
  while(content MATCHES "@ENV:([A-Za-z_0-9]+)@")
    set(_name "${CMAKE_MATCH_1}")
    if(NOT DEFINED ENV{${_name}})
      if(DEFINED ENV{QAL_PG_REQUIRED})
        message(FATAL_ERROR "${path} needs ${_name}, which this run does not set")
      endif()
      message("QAL_SKIP: ${path} needs ${_name} (run through scripts/test)")
      set(${out} "" PARENT_SCOPE)
      set(qal_skip_case TRUE PARENT_SCOPE)
      return()
    endif()
    string(REPLACE "@ENV:${_name}@" "$ENV{${_name}}" content "${content}")
  endwhile()
  # @REPEAT:<count>:<text>@ stands for the text repeated, for inputs longer
  # than any buffer that would be unreadable written out.
  while(content MATCHES "@REPEAT:([0-9]+):([^@]*)@")
    string(REPEAT "${CMAKE_MATCH_2}" ${CMAKE_MATCH_1} long)
    string(REPLACE "${CMAKE_MATCH_0}" "${long}" content "${content}")
  endwhile()
  # @BYTE:<decimal>@ stands for one byte, for texts in a given code page.
  while(content MATCHES "@BYTE:([0-9]+)@")
    string(ASCII ${CMAKE_MATCH_1} byte)
    string(REPLACE "${CMAKE_MATCH_0}" "${byte}" content "${content}")
  endwhile()
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

function(split_lines text out)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(result "")
  foreach(line IN LISTS lines)
    if(NOT line STREQUAL "")
      list(APPEND result "${line}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Adds a line to failures for every line of a case file that the text lacks.
function(require_lines path haystack what)
  read_case_file("${path}" wanted_text)
  split_lines("${wanted_text}" wanted)
  foreach(line IN LISTS wanted)
    string(FIND "${haystack}" "${line}" at)
    if(at EQUAL -1)
      string(APPEND failures "${what} lacks \"${line}\"\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# CMake strings cannot hold a NUL byte: the marker is turned into one in the
# written file by the host's sed.
function(put_nul_bytes path)
  file(READ "${path}" text)
  if(text MATCHES "@NUL@")
    execute_process(COMMAND sed -i "s/@NUL@/\\x00/g" "${path}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot write the NUL bytes of ${path}")
    endif()
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(IS_DIRECTORY "${CASE}.d")
  file(GLOB files RELATIVE "${CASE}.d" "${CASE}.d/*")
  foreach(f IN LISTS files)
    read_case_file("${CASE}.d/${f}" text)
    file(WRITE "${WORK}/${f}" "${text}")
    put_nul_bytes("${WORK}/${f}")
  endforeach()
endif()

set(args "")
if(EXISTS "${CASE}.args")
  read_case_file("${CASE}.args" text)
  split_lines("${text}" args)
endif()
# Every case has a schema file of its own in its working directory, so that
# schemas made by other runs (or by the demo) in the install tree never leak
# into it. A case's .env may still name another.
set(ENV{QAL_SCHEMA_FILE} "schemas.ini")
# Native builds look for the debug control file in $TMPDIR: every case gets
# its working directory there, so that a control file left in the session's
# temporary directory never turns traces on. (Under Wine the prefix is the
# build's own.)
if(PLATFORM STREQUAL "native")
  set(ENV{TMPDIR} "${WORK}")
endif()
if(EXISTS "${CASE}.env")
  read_case_file("${CASE}.env" text)
  split_lines("${text}" envs)
  foreach(e IN LISTS envs)
    string(FIND "${e}" "=" eq)
    string(SUBSTRING "${e}" 0 ${eq} name)
    math(EXPR start "${eq} + 1")
    string(SUBSTRING "${e}" ${start} -1 value)
    set(ENV{${name}} "${value}")
  endforeach()
endif()

set(control "")
if(EXISTS "${CASE}.qalutl")
  if(NOT DEBUG_DIR)
    set(DEBUG_DIR "${WORK}") # $TMPDIR of the run, set above
  endif()
  file(MAKE_DIRECTORY "${DEBUG_DIR}")
  read_case_file("${CASE}.qalutl" text)
  set(control "${DEBUG_DIR}/qalutl")
  file(WRITE "${control}" "${text}")
endif()

set(input "${CASE}.in")
read_case_file("${input}" stdin_text)
if(qal_skip_case)
  return()
endif()
file(WRITE "${WORK}/stdin.txt" "${stdin_text}")
put_nul_bytes("${WORK}/stdin.txt")

set(launcher ${EMULATOR})
if(EXISTS "${CASE}.maxfiles" AND PLATFORM STREQUAL "native")
  # A small limit of open files, so that unbounded nesting ends soon.
  file(STRINGS "${CASE}.maxfiles" maxfiles LIMIT_COUNT 1)
  set(launcher sh -c "ulimit -n ${maxfiles} && exec \"$0\" \"$@\"")
endif()

set(output_to OUTPUT_VARIABLE actual)
if(EXISTS "${CASE}.stdoutfile")
  file(STRINGS "${CASE}.stdoutfile" stdout_file LIMIT_COUNT 1)
  set(output_to OUTPUT_FILE "${stdout_file}")
endif()
execute_process(
  COMMAND ${launcher} "${PROGRAM}" ${args}
  INPUT_FILE "${WORK}/stdin.txt"
  ${output_to}
  ERROR_VARIABLE errors
  RESULT_VARIABLE status
  WORKING_DIRECTORY "${WORK}"
  TIMEOUT 120)
if(control)
  file(REMOVE "${control}")
endif()
string(REPLACE "\r\n" "\n" actual "${actual}")
set(masks "")
if(EXISTS "${CASE}.mask")
  file(STRINGS "${CASE}.mask" masks)
endif()
function(apply_masks var)
  set(text "${${var}}")
  foreach(m IN LISTS masks)
    string(REGEX REPLACE "${m}" "<...>" text "${text}")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
apply_masks(actual)
file(WRITE "${WORK}/actual.out" "${actual}")
file(WRITE "${WORK}/actual.err" "${errors}")

set(failures "")
if(errors MATCHES "AddressSanitizer|LeakSanitizer|runtime error:|UndefinedBehaviorSanitizer")
  string(APPEND failures "sanitizer report on standard error:\n${errors}\n")
endif()

set(expected_file "${CASE}.out")
if(EXISTS "${CASE}.${PLATFORM}.out")
  set(expected_file "${CASE}.${PLATFORM}.out")
endif()
set(expected "")
if(EXISTS "${expected_file}" OR NOT EXISTS "${CASE}.contains")
  read_case_file("${expected_file}" expected)
endif()
if(EXISTS "${CASE}.contains")
  require_lines("${CASE}.contains" "${actual}" "standard output")
endif()
if((EXISTS "${expected_file}" OR NOT EXISTS "${CASE}.contains") AND NOT actual STREQUAL expected)
  file(WRITE "${WORK}/expected.out" "${expected}")
  execute_process(COMMAND diff -u "${WORK}/expected.out" "${WORK}/actual.out" OUTPUT_VARIABLE diff)
  string(APPEND failures "standard output differs (expected ${expected_file}):\n${diff}\n")
endif()

read_case_file("${CASE}.status" expected_status)
string(STRIP "${expected_status}" expected_status)
if(NOT status STREQUAL expected_status)
  string(APPEND failures "exit status ${status}, expected ${expected_status}\nstandard error:\n${errors}\n")
endif()

if(EXISTS "${CASE}.next")
  read_case_file("${CASE}.next" next_text)
  file(WRITE "${WORK}/next.txt" "${next_text}")
  execute_process(
    COMMAND ${launcher} "${PROGRAM}" ${args}
    INPUT_FILE "${WORK}/next.txt"
    OUTPUT_VARIABLE next_actual
    ERROR_VARIABLE next_errors
    RESULT_VARIABLE next_status
    WORKING_DIRECTORY "${WORK}"
    TIMEOUT 120)
  string(REPLACE "\r\n" "\n" next_actual "${next_actual}")
  apply_masks(next_actual)
  file(WRITE "${WORK}/next.actual.out" "${next_actual}")
  read_case_file("${CASE}.next.out" next_expected)
  if(NOT next_actual STREQUAL next_expected)
    file(WRITE "${WORK}/next.expected.out" "${next_expected}")
    execute_process(COMMAND diff -u "${WORK}/next.expected.out" "${WORK}/next.actual.out" OUTPUT_VARIABLE diff)
    string(APPEND failures "standard output of the second run differs:\n${diff}\n")
  endif()
  if(NOT next_status STREQUAL "0")
    string(APPEND failures "second run: exit status ${next_status}\nstandard error:\n${next_errors}\n")
  endif()
endif()

if(EXISTS "${CASE}.outfile")
  read_case_file("${CASE}.outfile" expected_out)
  if(NOT EXISTS "${WORK}/out.txt")
    string(APPEND failures "out.txt was not written\n")
  else()
    read_case_file("${WORK}/out.txt" actual_out)
    apply_masks(actual_out)
    if(NOT actual_out STREQUAL expected_out)
      file(WRITE "${WORK}/expected.outfile" "${expected_out}")
      file(WRITE "${WORK}/actual.outfile" "${actual_out}")
      execute_process(COMMAND diff -u "${WORK}/expected.outfile" "${WORK}/actual.outfile" OUTPUT_VARIABLE diff)
      string(APPEND failures "out.txt differs:\n${diff}\n")
    endif()
  endif()
endif()

if(EXISTS "${CASE}.trace")
  set(trace "")
  if(EXISTS "${WORK}/trace.out")
    file(READ "${WORK}/trace.out" trace)
  endif()
  require_lines("${CASE}.trace" "${trace}" "trace.out")
endif()

if(EXISTS "${CASE}.notrace")
  read_case_file("${CASE}.notrace" text)
  split_lines("${text}" unwanted)
  foreach(line IN LISTS unwanted)
    string(FIND "${actual}" "${line}" at)
    if(NOT at EQUAL -1)
      string(APPEND failures "standard output holds \"${line}\"\n")
    endif()
  endforeach()
endif()

if(EXISTS "${CASE}.stderr")
  require_lines("${CASE}.stderr" "${errors}" "standard error")
endif()

if(failures)
  message(FATAL_ERROR "${CASE}:\n${failures}")
endif()
