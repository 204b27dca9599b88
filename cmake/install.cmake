# Install rules: relative destinations only, so `cmake --install build --prefix DIR` and DESTDIR
# place everything below the prefix.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS velpanel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every page of man/: velpanel.1, and vsf.1 of the companion.
file(GLOB manual_pages CONFIGURE_DEPENDS man/*.1)
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# velpanel_header_closure(<out> <header>...): the given headers (paths below src/) and every
# project header they include, directly or not, so an installed header never misses one.
function(velpanel_header_closure out)
  set(pending ${ARGN})
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found OR NOT EXISTS ${PROJECT_SOURCE_DIR}/src/${header})
      continue()
    endif()
    list(APPEND found ${header})
    file(STRINGS ${PROJECT_SOURCE_DIR}/src/${header} includes REGEX "^#include \"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The companion: its command, and its library as a CMake package that gives
# `velpanel::vsf` to `find_package(velpanel CONFIG REQUIRED)`.
if(TARGET vsf)
  set(VELPANEL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/velpanel)
  set(VELPANEL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/velpanel)

  install(TARGETS vsf_command RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  file(GLOB vsf_headers RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS src/vsf/*.h)
  velpanel_header_closure(installed_headers ${vsf_headers})
  foreach(header IN LISTS installed_headers)
    get_filename_component(folder ${header} DIRECTORY)
    install(FILES src/${header} DESTINATION ${VELPANEL_INCLUDEDIR}/${folder})
  endforeach()

  # vsf is static and links the runtime library's text and file layers, so a consumer links
  # them too: all are exported, into a folder of their own, since their names are no names to
  # put among the system's libraries.
  set(exported vsf textio_files textio_text textio_core)
  target_compile_features(vsf INTERFACE cxx_std_20)
  install(TARGETS ${exported} EXPORT velpanelTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}/velpanel
    INCLUDES DESTINATION ${VELPANEL_INCLUDEDIR})
  install(EXPORT velpanelTargets NAMESPACE velpanel:: DESTINATION ${VELPANEL_CMAKEDIR})

  configure_package_config_file(cmake/velpanelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/velpanelConfig.cmake INSTALL_DESTINATION ${VELPANEL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/velpanelConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/velpanelConfig.cmake
    ${PROJECT_BINARY_DIR}/velpanelConfigVersion.cmake DESTINATION ${VELPANEL_CMAKEDIR})
endif()
