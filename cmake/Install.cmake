# What `cmake --install` puts under the prefix, and the packages CPack makes
# of it.
#
# Windows (both presets):
#   bin/formkit2.dll                      the forms library
#   lib/libformkit2.dll.a, lib/formkit2.def  its import library and export list
#   include/formkit2.h                    its interface
#   lib/cmake/formkit2/                   find_package(formkit2 CONFIG): formkit2::formkit2
#   lib/pkgconfig/formkit2.pc             the same for pkg-config
#   bin/qalbatch.exe, bin/qalreg.exe      the batch utility and its registration tool
#   lib/qaldb6.dll, msg/english/*.msg     the database interface's install tree
#   share/doc/formkit2/                   the guide (and the HTML reference once built)
# Linux: bin/qalbatch, bin/qalreg, lib/libqaldb6.so, msg/english/*.msg.
#
# The prefix is itself an install tree of the database interface
# (<prefix>/lib/<library>, <prefix>/msg/english), so registering the prefix
# (`qalreg setup <prefix>`) is all the utility needs.
#
# The Windows programs link their C and C++ runtimes statically (see the top
# CMakeLists), so they import system DLLs only and no toolchain DLL ships;
# the package tests check that.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# ---- The batch utility with the database interface ------------------------
install(TARGETS qalbatch qalreg RUNTIME DESTINATION bin)
# The binding loads <dir>/lib/qaldb6.dll (libqaldb6.so) by name: only the
# library itself goes there, not its import library.
install(FILES "$<TARGET_FILE:qaldb6>" DESTINATION lib)
install(FILES ${QALDB_MESSAGE_FILES} DESTINATION msg/english)

# ---- The forms library SDK ------------------------------------------------------
if(TARGET formkit2)
  # In the build tree the interface is include/ of the sources; installed,
  # it is the prefix's include/.
  set_property(TARGET formkit2 PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    "$<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}/include>" "$<INSTALL_INTERFACE:include>")
  install(TARGETS formkit2 EXPORT formkit2Targets
    RUNTIME DESTINATION bin
    ARCHIVE DESTINATION lib)
  install(FILES "${CMAKE_SOURCE_DIR}/include/formkit2.h" DESTINATION include)
  install(FILES "${CMAKE_SOURCE_DIR}/forms/formkit2.def" DESTINATION lib)

  set(_fk_cmake_dir lib/cmake/formkit2)
  install(EXPORT formkit2Targets NAMESPACE formkit2:: DESTINATION ${_fk_cmake_dir})
  configure_package_config_file("${CMAKE_SOURCE_DIR}/cmake/formkit2Config.cmake.in"
    "${CMAKE_BINARY_DIR}/package/formkit2Config.cmake"
    INSTALL_DESTINATION ${_fk_cmake_dir})
  # The version file also refuses a package of the other pointer size, so an
  # x86_64 consumer cannot pick up the i686 package by mistake.
  write_basic_package_version_file("${CMAKE_BINARY_DIR}/package/formkit2ConfigVersion.cmake"
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES "${CMAKE_BINARY_DIR}/package/formkit2Config.cmake"
                "${CMAKE_BINARY_DIR}/package/formkit2ConfigVersion.cmake"
          DESTINATION ${_fk_cmake_dir})

  configure_file("${CMAKE_SOURCE_DIR}/cmake/formkit2.pc.in" "${CMAKE_BINARY_DIR}/package/formkit2.pc" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/package/formkit2.pc" DESTINATION lib/pkgconfig)

  install(FILES "${CMAKE_SOURCE_DIR}/docs/formkit2-guide.md" DESTINATION share/doc/formkit2)
  # The reference is built on request (target formkit2_reference); once it
  # is, installs and packages carry it.
  install(DIRECTORY "${CMAKE_BINARY_DIR}/docs/reference/html/" DESTINATION share/doc/formkit2/reference
          OPTIONAL)
endif()

# ---- Packages: a zip per Windows build, a .tar.gz of the Linux utility --------------
set(CPACK_PACKAGE_VENDOR "qal_formkit")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "qalbatch with its database interface, and the formkit2 forms library")
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_pkg_system win64)
  else()
    set(_pkg_system win32)
  endif()
  set(CPACK_PACKAGE_NAME "qal-formkit")
  set(CPACK_GENERATOR ZIP)
else()
  set(_pkg_system "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
  string(TOLOWER "${_pkg_system}" _pkg_system)
  set(CPACK_PACKAGE_NAME "qalbatch")
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${_pkg_system}")
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
