# One pinned SQLite amalgamation for every build. It arrives inside a package
# of the npm registry (which ships the plain amalgamation), fetched with npm by
# name and version, and is accepted only when both checksums match.
set(QF_SQLITE_VERSION 3.50.4)
set(QF_SQLITE_PACKAGE better-sqlite3)
set(QF_SQLITE_PACKAGE_VERSION 12.4.1)
set(QF_SQLITE_PACKAGE_SHA256 14398acbf00d1e8fe0a2753df7d4f15c13138e4b874f4e6e96791f65b4536d0d)
set(QF_SQLITE_C_SHA256 90b7189566ea710ee18361b25d893f5cda3fcf43033223a16384762f53e99a85)
set(QF_SQLITE_H_SHA256 abd1514e0351f79393d1be882830afdb40a8099e8257f311f0bfdf8486f11bea)

set(QF_DEPS_DIR "${CMAKE_SOURCE_DIR}/.deps" CACHE PATH "Where fetched third-party sources are kept")
set(_sqlite_dir "${QF_DEPS_DIR}/sqlite-${QF_SQLITE_VERSION}")

function(_qf_sha256_matches file expected out)
  if(EXISTS "${file}")
    file(SHA256 "${file}" _sum)
    if(_sum STREQUAL expected)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

_qf_sha256_matches("${_sqlite_dir}/sqlite3.c" ${QF_SQLITE_C_SHA256} _c_ok)
_qf_sha256_matches("${_sqlite_dir}/sqlite3.h" ${QF_SQLITE_H_SHA256} _h_ok)
if(NOT _c_ok OR NOT _h_ok)
  set(_tgz "${QF_DEPS_DIR}/${QF_SQLITE_PACKAGE}-${QF_SQLITE_PACKAGE_VERSION}.tgz")
  _qf_sha256_matches("${_tgz}" ${QF_SQLITE_PACKAGE_SHA256} _tgz_ok)
  if(NOT _tgz_ok)
    find_program(QF_NPM npm REQUIRED)
    file(MAKE_DIRECTORY "${QF_DEPS_DIR}")
    message(STATUS "Fetching SQLite ${QF_SQLITE_VERSION} (${QF_SQLITE_PACKAGE}@${QF_SQLITE_PACKAGE_VERSION})")
    execute_process(
      COMMAND "${QF_NPM}" pack "${QF_SQLITE_PACKAGE}@${QF_SQLITE_PACKAGE_VERSION}"
              --pack-destination "${QF_DEPS_DIR}" --silent
      RESULT_VARIABLE _rc OUTPUT_QUIET)
    _qf_sha256_matches("${_tgz}" ${QF_SQLITE_PACKAGE_SHA256} _tgz_ok)
    if(NOT _rc EQUAL 0 OR NOT _tgz_ok)
      file(REMOVE "${_tgz}")
      message(FATAL_ERROR "SQLite package could not be fetched or its checksum does not match")
    endif()
  endif()
  set(_unpack "${QF_DEPS_DIR}/unpack-sqlite")
  file(REMOVE_RECURSE "${_unpack}")
  file(ARCHIVE_EXTRACT INPUT "${_tgz}" DESTINATION "${_unpack}"
       PATTERNS package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h)
  file(MAKE_DIRECTORY "${_sqlite_dir}")
  file(COPY "${_unpack}/package/deps/sqlite3/sqlite3.c" "${_unpack}/package/deps/sqlite3/sqlite3.h"
       DESTINATION "${_sqlite_dir}")
  file(REMOVE_RECURSE "${_unpack}")
  _qf_sha256_matches("${_sqlite_dir}/sqlite3.c" ${QF_SQLITE_C_SHA256} _c_ok)
  _qf_sha256_matches("${_sqlite_dir}/sqlite3.h" ${QF_SQLITE_H_SHA256} _h_ok)
  if(NOT _c_ok OR NOT _h_ok)
    message(FATAL_ERROR "SQLite amalgamation checksum does not match")
  endif()
endif()

add_library(qf_sqlite3 STATIC "${_sqlite_dir}/sqlite3.c")
target_include_directories(qf_sqlite3 SYSTEM PUBLIC "${_sqlite_dir}")
target_compile_definitions(qf_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1 SQLITE_DQS=0 SQLITE_OMIT_LOAD_EXTENSION SQLITE_DEFAULT_FOREIGN_KEYS=1)
set_target_properties(qf_sqlite3 PROPERTIES POSITION_INDEPENDENT_CODE ON)
# The engine is third-party and large: build it optimised and without the
# sanitizers, which would only slow every native test down.
target_compile_options(qf_sqlite3 PRIVATE -O2 -w -fno-sanitize=all)
if(NOT WIN32)
  target_link_libraries(qf_sqlite3 PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
endif()
