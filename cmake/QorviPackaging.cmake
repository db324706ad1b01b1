# Debian packages with CPack (scripts/package builds them):
#   libqorvi-text<major>  the two shared libraries (component runtime)
#   libqorvi-text-dev     headers, link-time symlinks, CMake package, pkg-config files (development)
#   qorvi-text            the command-line tool (tool)
# Dependencies on the C and C++ runtimes come from dpkg-shlibdeps; the -dev package and the
# tool depend on the exact version of the library package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvi-text)
set(CPACK_PACKAGE_VENDOR "Qorvi Text")
set(CPACK_PACKAGE_CONTACT "Qorvi Text maintainers <maintainers@qorvi-text.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
if(TARGET qorvi-text-tool AND QORVI_BUILD_TOOL)
 list(APPEND CPACK_COMPONENTS_ALL tool)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The project's own libraries are not in any installed package yet: dpkg-shlibdeps finds them
# in the build tree, and the component dependencies below name their package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/src)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqorvi-text${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# Each description: a summary line, then the long description. (The common summary, empty,
# keeps CPack from putting the project description before each of them.)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Qorvi Text: C++20 Unicode text library (shared libraries)
libqorvi-text: a UTF-8 string value whose cursors, markers and iterators follow edits;
grapheme clusters, words and lines; Unicode 15.1 properties, case mapping and
normalization; legacy decoders; exact JSON number recognition. libqorvi-rtaux: its
companion, in-place filling of UTF-32 strings.")
# A shlibs file, so that packages built against this one depend on it correctly.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libqorvi-text-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Qorvi Text: C++20 Unicode text library (development files)
Headers (<qorvi/...>), the CMake package (find_package(Qorvi) with the targets Qorvi::text
and Qorvi::rtaux) and the pkg-config files qorvi-text and qorvi-rtaux.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME qorvi-text)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION text)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "Qorvi Text: Unicode text tools for the shell
qorvi-text decodes legacy encodings, normalizes, maps case, segments text into grapheme
clusters, words and lines, measures display width, shows character properties and reads
JSON numbers.")

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "Libraries")
cpack_add_component(development DISPLAY_NAME "Development files" DEPENDS runtime)
cpack_add_component(tool DISPLAY_NAME "qorvi-text tool" DEPENDS runtime)
