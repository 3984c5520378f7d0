# cmake --install: the headers under include/zembra (programs keep #include <orb/...>), both
# libraries, the CMake package Zembra (targets Zembra::zembra, static, and Zembra::zembra_shared)
# and the pkg-config module zembra (the shared library).
include(CMakePackageConfigHelpers)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/orb/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zembra/orb
  FILES_MATCHING PATTERN "*.h")
install(TARGETS zembra zembra_shared EXPORT ZembraTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Zembra)
install(EXPORT ZembraTargets NAMESPACE Zembra:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZembraConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ZembraConfig.cmake INSTALL_DESTINATION ${package_dir})
# Before 1.0 only the same minor version promises the same interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ZembraConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ZembraConfig.cmake ${PROJECT_BINARY_DIR}/ZembraConfigVersion.cmake
  DESTINATION ${package_dir})

# The module finds its prefix from where it lies, so that an install with --prefix works too.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(pc_prefix "${CMAKE_INSTALL_PREFIX}")
  set(pc_libdir "${CMAKE_INSTALL_LIBDIR}")
else()
  set(pc_prefix "\${pcfiledir}")
  string(REGEX REPLACE "[^/]+" ".." up "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  string(APPEND pc_prefix "/${up}")
  set(pc_libdir "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
# What a program that links the static library needs besides it.
set(pc_libs_private "")
foreach(lib IN LISTS CMAKE_DL_LIBS)
  string(APPEND pc_libs_private " -l${lib}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zembra.pc.in ${PROJECT_BINARY_DIR}/zembra.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zembra.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
