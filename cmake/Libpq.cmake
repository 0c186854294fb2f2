# libpq for the Windows builds: built from Debian's PostgreSQL source (one
# pinned version, accepted only when its checksum matches) with the build's
# own mingw-w64 cross compiler, once per target, and kept in .deps/. Only
# the client library is built (src/common, src/port, src/interfaces/libpq),
# without OpenSSL, zlib, readline, GSSAPI or LDAP; its objects are linked into
# the interface itself, so no libpq.dll has to be found at run time.
# Defines the target qf_libpq.
set(QF_LIBPQ_VERSION 15.18)
set(QF_LIBPQ_URL "http://deb.debian.org/debian/pool/main/p/postgresql-15/postgresql-15_${QF_LIBPQ_VERSION}.orig.tar.bz2")
set(QF_LIBPQ_SHA256 11df0df97fe3ea4ba9a791faaf39cee1d2fe571e78885b5b55d8517d27c323b4)

set(QF_DEPS_DIR "${CMAKE_SOURCE_DIR}/.deps" CACHE PATH "Where fetched third-party sources are kept")
set(_triple "${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32")
set(_pq_dir "${QF_DEPS_DIR}/libpq-${QF_LIBPQ_VERSION}-${_triple}")
set(_pq_stamp "${_pq_dir}/built-from-${QF_LIBPQ_SHA256}")

if(NOT EXISTS "${_pq_stamp}")
  set(_tarball "${QF_DEPS_DIR}/postgresql-15_${QF_LIBPQ_VERSION}.orig.tar.bz2")
  _qf_sha256_matches("${_tarball}" ${QF_LIBPQ_SHA256} _tar_ok)
  if(NOT _tar_ok)
    message(STATUS "Fetching PostgreSQL ${QF_LIBPQ_VERSION} source (Debian)")
    file(MAKE_DIRECTORY "${QF_DEPS_DIR}")
    file(DOWNLOAD "${QF_LIBPQ_URL}" "${_tarball}.part" STATUS _st TIMEOUT 600)
    list(GET _st 0 _code)
    _qf_sha256_matches("${_tarball}.part" ${QF_LIBPQ_SHA256} _tar_ok)
    if(NOT _code EQUAL 0 OR NOT _tar_ok)
      file(REMOVE "${_tarball}.part")
      message(FATAL_ERROR "The PostgreSQL source could not be fetched or its checksum does not match (${_st})")
    endif()
    file(RENAME "${_tarball}.part" "${_tarball}")
  endif()
  set(_work "${QF_DEPS_DIR}/build-libpq-${QF_LIBPQ_VERSION}-${_triple}")
  file(REMOVE_RECURSE "${_work}" "${_pq_dir}")
  file(MAKE_DIRECTORY "${_work}/build")
  message(STATUS "Building libpq ${QF_LIBPQ_VERSION} for ${_triple} (once; kept in .deps/)")
  file(ARCHIVE_EXTRACT INPUT "${_tarball}" DESTINATION "${_work}")
  set(_src "${_work}/postgresql-${QF_LIBPQ_VERSION}")
  cmake_host_system_information(RESULT _jobs QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(
    COMMAND "${_src}/configure" "--host=${_triple}" "CC=${CMAKE_C_COMPILER}" "AR=${CMAKE_AR}"
            --without-readline --without-zlib --without-icu --without-openssl --without-ldap --without-gssapi
            --disable-nls --prefix=/nonexistent
    WORKING_DIRECTORY "${_work}/build" RESULT_VARIABLE _rc OUTPUT_FILE "${_work}/configure.log" ERROR_FILE "${_work}/configure.err")
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "libpq: configure for ${_triple} failed; see ${_work}/configure.log and configure.err")
  endif()
  foreach(_part src/include src/common src/port src/interfaces/libpq)
    execute_process(COMMAND make -s -C "${_part}" -j${_jobs}
      WORKING_DIRECTORY "${_work}/build" RESULT_VARIABLE _rc OUTPUT_FILE "${_work}/make.log" ERROR_FILE "${_work}/make.err")
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "libpq: building ${_part} for ${_triple} failed; see ${_work}/make.err")
    endif()
  endforeach()
  file(GLOB _pq_objects "${_work}/build/src/interfaces/libpq/*.o")
  file(MAKE_DIRECTORY "${_pq_dir}/include" "${_pq_dir}/lib")
  execute_process(COMMAND "${CMAKE_AR}" rcs "${_pq_dir}/lib/libqf_pq.a" ${_pq_objects} RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "libpq: the archive of its objects could not be made")
  endif()
  # libpq brings a few pthread functions of its own for Windows, which
  # would clash with the compiler's winpthreads: they get names of their own
  # (in libpq's objects only, its callers included).
  execute_process(COMMAND "${CMAKE_NM}" -g --defined-only "${_work}/build/src/interfaces/libpq/pthread-win32.o"
    OUTPUT_VARIABLE _syms RESULT_VARIABLE _rc)
  string(REGEX MATCHALL "[ \t][TD] [_A-Za-z0-9]*pthread_[A-Za-z0-9_]*" _defs "${_syms}")
  set(_map "")
  foreach(_d IN LISTS _defs)
    string(REGEX REPLACE "^[ \t][TD] " "" _name "${_d}")
    string(REGEX REPLACE "pthread_" "qf_pq_pthread_" _new "${_name}")
    string(APPEND _map "${_name} ${_new}\n")
  endforeach()
  if(NOT _rc EQUAL 0 OR _map STREQUAL "")
    message(FATAL_ERROR "libpq: its pthread functions could not be listed")
  endif()
  file(WRITE "${_work}/pthread.map" "${_map}")
  execute_process(COMMAND "${CMAKE_OBJCOPY}" "--redefine-syms=${_work}/pthread.map" "${_pq_dir}/lib/libqf_pq.a"
    RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "libpq: its pthread functions could not be renamed")
  endif()
  file(COPY "${_work}/build/src/common/libpgcommon_shlib.a" "${_work}/build/src/port/libpgport_shlib.a"
       DESTINATION "${_pq_dir}/lib")
  file(COPY "${_src}/src/interfaces/libpq/libpq-fe.h" "${_src}/src/include/postgres_ext.h"
            "${_work}/build/src/include/pg_config_ext.h" DESTINATION "${_pq_dir}/include")
  file(REMOVE_RECURSE "${_work}")
  file(WRITE "${_pq_stamp}" "${QF_LIBPQ_URL}\n")
endif()

add_library(qf_libpq INTERFACE)
target_include_directories(qf_libpq SYSTEM INTERFACE "${_pq_dir}/include")
target_link_libraries(qf_libpq INTERFACE "${_pq_dir}/lib/libqf_pq.a" "${_pq_dir}/lib/libpgcommon_shlib.a"
  "${_pq_dir}/lib/libpgport_shlib.a" ws2_32 secur32 advapi32 shell32)
