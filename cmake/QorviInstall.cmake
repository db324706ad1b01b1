# Install rules, the CMake package Qorvi (for an install prefix and for the build tree) and the
# pkg-config files. Components: runtime (the two shared libraries), development (headers, the
# link-time symlinks, the CMake package, the pkg-config files) and tool (qorvi-text).
include(CMakePackageConfigHelpers)

set(QORVI_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Qorvi)

# Loading without LD_LIBRARY_PATH from any prefix: the library finds its companion next to
# itself and the tool finds both in the library directory, wherever the tree is moved. The
# library keeps its DT_NEEDED entry for the companion (see src/CMakeLists.txt).
if(QORVI_INSTALL_RUNPATH)
  file(RELATIVE_PATH qorvi_bin_to_lib ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(qorvi-text PROPERTIES INSTALL_RPATH "$ORIGIN")
  if(TARGET qorvi-text-tool)
    set_target_properties(qorvi-text-tool PROPERTIES INSTALL_RPATH "$ORIGIN/${qorvi_bin_to_lib}")
  endif()
endif()

install(TARGETS qorvi-text qorvi-rtaux EXPORT QorviTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime
                NAMELINK_COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/qorvi DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.hpp")
if(TARGET qorvi-text-tool AND QORVI_BUILD_TOOL)
  install(TARGETS qorvi-text-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tool)
endif()

# The CMake package: find_package(Qorvi 0.1 CONFIG REQUIRED [COMPONENTS text rtaux]).
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QorviConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/QorviConfig.cmake
                              INSTALL_DESTINATION ${QORVI_CMAKE_DIR})
# Compatible within a major version: the SONAME changes with the major version only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/QorviConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(EXPORT QorviTargets NAMESPACE Qorvi:: DESTINATION ${QORVI_CMAKE_DIR}
        COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/QorviConfig.cmake ${PROJECT_BINARY_DIR}/QorviConfigVersion.cmake
        DESTINATION ${QORVI_CMAKE_DIR} COMPONENT development)
# The build tree is a package too: -DQorvi_DIR=<build dir>.
export(EXPORT QorviTargets NAMESPACE Qorvi:: FILE ${PROJECT_BINARY_DIR}/QorviTargets.cmake)

# pkg-config: qorvi-text.pc and qorvi-rtaux.pc. The prefix is the one given at install time
# (cmake --install --prefix, or /usr in the Debian packages), so the files are written then.
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(QORVI_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(QORVI_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(qorvi_pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
else()
  set(qorvi_pc_destination "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
set(QORVI_PC_PREFIX "@QORVI_PC_PREFIX@") # left for the install step
foreach(pc qorvi-text qorvi-rtaux)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in
                 @ONLY)
  install(CODE "
    set(QORVI_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(qorvi_pc_file \"\$ENV{DESTDIR}${qorvi_pc_destination}/${pc}.pc\")
    message(STATUS \"Installing: \${qorvi_pc_file}\")
    configure_file(\"${PROJECT_BINARY_DIR}/pkgconfig/${pc}.pc.in\" \"\${qorvi_pc_file}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${qorvi_pc_file}\")"
    COMPONENT development)
endforeach()
