# Install rules: relative destinations only, so `cmake --install build --prefix DIR` and DESTDIR
# place everything below the prefix. Two components, one Debian package each: `velpanel` (the
# commands, manual pages and docs) and `dev` (the companion library for programs of one's own).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velpanel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velpanel)
# Every page of man/: velpanel.1, and vsf.1 of the companion when it is built.
file(GLOB manual_pages CONFIGURE_DEPENDS man/*.1)
if(NOT TARGET vsf)
  list(FILTER manual_pages EXCLUDE REGEX "/vsf\\.1$")
endif()
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT velpanel)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT velpanel)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT velpanel)

if(NOT TARGET vsf)
  return()
endif()

install(TARGETS vsf_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT velpanel)

# The companion library as a consumer sees it: <velpanel/vsf.h>, which brings these headers from
# include/velpanel/vsf/. Listed by name: the library's other headers (the lint's work file, the
# line cursor over the runtime library's reader) are its own, and so is the runtime library.
set(VSF_PUBLIC_HEADERS check.h decode.h error.h extract.h file.h finding.h index.h lint.h
  lint_codes.h screen.h)
set(VELPANEL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/velpanel)
# Its archives in a folder of their own: the runtime library's names are no names to put among
# the system's libraries.
set(VELPANEL_ARCHIVEDIR ${CMAKE_INSTALL_LIBDIR}/velpanel)

install(FILES src/vsf/vsf.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velpanel COMPONENT dev)
list(TRANSFORM VSF_PUBLIC_HEADERS PREPEND src/vsf/ OUTPUT_VARIABLE public_headers)
install(FILES ${public_headers} ${vsf_api}/vsf/version.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velpanel/vsf COMPONENT dev)

# vsf is static and links the runtime library's text and file layers, so a consumer links them
# too. The public headers are C++17, so that is all a consumer needs.
set(exported vsf textio_files textio_text textio_core)
target_compile_features(vsf INTERFACE cxx_std_17)
install(TARGETS ${exported} EXPORT velpanelTargets
  ARCHIVE DESTINATION ${VELPANEL_ARCHIVEDIR} COMPONENT dev
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT velpanelTargets NAMESPACE velpanel:: DESTINATION ${VELPANEL_CMAKEDIR}
  COMPONENT dev)

configure_package_config_file(cmake/velpanelConfig.cmake.in
  ${PROJECT_BINARY_DIR}/velpanelConfig.cmake INSTALL_DESTINATION ${VELPANEL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/velpanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/velpanelConfig.cmake
  ${PROJECT_BINARY_DIR}/velpanelConfigVersion.cmake DESTINATION ${VELPANEL_CMAKEDIR}
  COMPONENT dev)

# pkg-config's velpanel.pc, for Makefile and Meson users. Its paths start from the folder it is
# found in (${pcfiledir}), since the prefix is chosen when installing, not when configuring.
set(VELPANEL_PKGCONFIGDIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH VELPANEL_PC_PREFIX /${VELPANEL_PKGCONFIGDIR} /)
string(REGEX REPLACE "/$" "" VELPANEL_PC_PREFIX "${VELPANEL_PC_PREFIX}")
set(VELPANEL_PC_LIBS)
foreach(library IN LISTS exported)
  string(APPEND VELPANEL_PC_LIBS " -l${library}")
endforeach()
configure_file(cmake/velpanel.pc.in ${PROJECT_BINARY_DIR}/velpanel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velpanel.pc DESTINATION ${VELPANEL_PKGCONFIGDIR}
  COMPONENT dev)
