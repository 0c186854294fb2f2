# qal_add_transcripts(<prefix> <timeout>): one test per transcript case in
# transcripts/*/*.in of the calling folder, named <prefix>.<group>.<case>,
# run by run_transcript.cmake (which lists the files of a case) against the
# real qalbatch bound to the build's own interface.
function(qal_add_transcripts prefix timeout)
  if(TARGET qal_install_tree)
    add_dependencies(qalbatch qal_install_tree)
  endif()
  if(CMAKE_CROSSCOMPILING)
    set(_platform win)
    set(_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(_debug_dir "${QF_WINEPREFIX}/drive_c/tmp")
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
      set(_build w64)
    else()
      set(_build w32)
    endif()
  else()
    set(_platform native)
    set(_emulator "")
    set(_debug_dir "")
    set(_build nat)
  endif()
  file(GLOB _cases RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}/transcripts"
       CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/transcripts/*/*.in")
  foreach(_case IN LISTS _cases)
    string(REGEX REPLACE "\\.in$" "" _case "${_case}")
    string(REPLACE "/" "." _name "${prefix}.${_case}")
    set(_work "${CMAKE_CURRENT_BINARY_DIR}/work/${_case}")
    set(_source "${CMAKE_CURRENT_SOURCE_DIR}/transcripts/${_case}")
    if(EXISTS "${_source}.only")
      # A case that holds only where the platform allows it (e.g. a failed
      # binding shows a modal message box on Windows).
      file(STRINGS "${_source}.only" _only)
      if(NOT _platform IN_LIST _only)
        continue()
      endif()
    endif()
    set(_debug "")
    if(EXISTS "${_source}.qalutl")
      set(_debug "${_debug_dir}")
    endif()
    qf_add_test(NAME ${_name} COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:qalbatch> -DCASE=${_source} -DWORK=${_work}
      -DPLATFORM=${_platform} -DEMULATOR=${_emulator} -DDEBUG_DIR=${_debug}
      -DBUILD=${_build}
      -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_transcript.cmake)
    set_tests_properties(${_name} PROPERTIES TIMEOUT ${timeout} SKIP_REGULAR_EXPRESSION "QAL_SKIP:")
    if(EXISTS "${_source}.qalutl")
      # The debug control file has one fixed place for every run.
      set_tests_properties(${_name} PROPERTIES RUN_SERIAL TRUE)
    endif()
    qal_require_registered(${_name})
  endforeach()
endfunction()
