# The end of the install that CPack makes for a Debian package (CPack sets VELPANEL_DEB_LAYOUT),
# run once for each package's own component: manual pages compressed, binaries stripped as
# Debian's own tools strip them, and the changelog and copyright file of the package's doc folder.
if(NOT VELPANEL_DEB_LAYOUT)
  return()
endif()

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
find_program(velpanel_gzip gzip REQUIRED)

# -n keeps name and time out of the header, so the same sources give the same package.
file(GLOB pages "${root}/${velpanel_mandir}/man*/*.[1-9]")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${velpanel_gzip} -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(docdir "${root}/${velpanel_docdir}")
file(MAKE_DIRECTORY ${docdir})
execute_process(COMMAND ${velpanel_gzip} -9nc ${velpanel_changelog}
  OUTPUT_FILE ${docdir}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
# file(INSTALL) puts DESTDIR before its destination itself.
file(INSTALL ${velpanel_copyright} DESTINATION ${CMAKE_INSTALL_PREFIX}/${velpanel_docdir}
  RENAME copyright FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# lintian's overrides, each with its reason.
if(EXISTS ${velpanel_overrides}/${velpanel_package})
  file(INSTALL ${velpanel_overrides}/${velpanel_package}
    DESTINATION ${CMAKE_INSTALL_PREFIX}/${velpanel_datadir}/lintian/overrides
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()

# The pkg-config file where Debian's pkg-config looks for one of this architecture (also when
# cross-compiling), naming the prefix the package installs to.
set(pc_file "${root}/${velpanel_libdir}/pkgconfig/velpanel.pc")
if(EXISTS ${pc_file} AND velpanel_multiarch)
  file(READ ${pc_file} pc)
  string(REGEX REPLACE "(^|\n)prefix=[^\n]*" "\\1prefix=${CMAKE_INSTALL_PREFIX}" pc "${pc}")
  set(pc_folder "${root}/${velpanel_libdir}/${velpanel_multiarch}/pkgconfig")
  file(MAKE_DIRECTORY ${pc_folder})
  file(WRITE ${pc_folder}/velpanel.pc "${pc}")
  file(REMOVE ${pc_file})
  file(REMOVE_RECURSE "${root}/${velpanel_libdir}/pkgconfig")
endif()

# CPack's strip leaves the compiler's notes; static libraries keep their symbols, to be linked.
file(GLOB programs "${root}/${velpanel_bindir}/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${velpanel_strip} --remove-section=.comment --remove-section=.note
    ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(GLOB_RECURSE archives "${root}/${velpanel_libdir}/*.a")
foreach(archive IN LISTS archives)
  execute_process(COMMAND ${velpanel_strip} --strip-debug --remove-section=.comment
    --remove-section=.note --enable-deterministic-archives
    ${archive} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
