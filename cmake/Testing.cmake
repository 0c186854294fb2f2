# GoogleTest from the sources that Debian's googletest package installs, built
# by whichever toolchain this build uses.
set(QF_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory("${QF_GOOGLETEST_SOURCE}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# Windows test programs run under Wine in a prefix private to this build.
# The fixture makes the prefix once and keeps one wineserver for the whole run.
if(CMAKE_CROSSCOMPILING)
  set(QF_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/wine-run.in" "${CMAKE_BINARY_DIR}/wine-run" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_BINARY_DIR}/wine-run")
  add_test(NAME wine.start COMMAND "${CMAKE_SOURCE_DIR}/tools/wine-prefix.sh" start "${QF_WINEPREFIX}" "${CMAKE_BINARY_DIR}")
  add_test(NAME wine.stop COMMAND "${CMAKE_SOURCE_DIR}/tools/wine-prefix.sh" stop "${QF_WINEPREFIX}" "${CMAKE_BINARY_DIR}")
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# qf_add_test(NAME <name> COMMAND <target or program> [args...] [WORKING_DIRECTORY dir])
# Adds a test that, on a Windows build, runs under the build's Wine prefix.
function(qf_add_test)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_COMMAND} WORKING_DIRECTORY "${T_WORKING_DIRECTORY}")
  if(CMAKE_CROSSCOMPILING)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wine
      ENVIRONMENT "WINEPREFIX=${QF_WINEPREFIX};WINEDEBUG=-all")
  endif()
endfunction()

# qf_add_gtest(<target> sources... [LIBS libs...])
# A GoogleTest program run as one test.
function(qf_add_gtest target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  qf_add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
endfunction()
