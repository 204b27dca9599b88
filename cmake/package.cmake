# `make package`: one Debian package (velpanel_<version>-<release>_<arch>.deb) with the commands,
# the manual pages, the docs and, when it is built, the companion library.
set(VELPANEL_MAINTAINER "velpanel developers <velpanel@example.org>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velpanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELPANEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES VELPANEL_DEB_LAYOUT=ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELPANEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends from the shared libraries the binaries really link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert DOS-era screen files into indexed VSF files")
set(CPACK_PACKAGE_DESCRIPTION [=[
velpanel converts a screen file (a text file whose control lines declare how
many lines each screen has, followed by the screens) into an indexed target
file, a .VSF file in which every control line carries the byte offset of its
screen, so that programs can seek straight to a screen.

It keeps the console, the messages, the error numbers and the DOS file names
of the DOS-era tool exactly, on a Linux terminal as in a script, and tells
success or failure by its exit status, so it fits shell loops, xargs and
make.]=])
if(TARGET vsf)
  string(APPEND CPACK_PACKAGE_DESCRIPTION [=[


The package also holds vsf, a command that lists, checks, shows and takes
apart VSF files and lints screen files before they are converted, and its
static C++ library with a CMake package (find_package(velpanel)) for programs
that read their screens by seeking.]=])
endif()

# The changelog and copyright file of a Debian package, its manual pages compressed and its
# binaries stripped as Debian strips them: only in the install that CPack makes for the package.
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
install(CODE "
  set(velpanel_mandir [[${CMAKE_INSTALL_MANDIR}]])
  set(velpanel_docdir [[${CMAKE_INSTALL_DOCDIR}]])
  set(velpanel_changelog [[${PROJECT_BINARY_DIR}/packaging/changelog]])
  set(velpanel_copyright [[${PROJECT_SOURCE_DIR}/packaging/copyright]])
  set(velpanel_bindir [[${CMAKE_INSTALL_BINDIR}]])
  set(velpanel_libdir [[${CMAKE_INSTALL_LIBDIR}]])
  set(velpanel_strip [[${CMAKE_STRIP}]])
  include([[${PROJECT_SOURCE_DIR}/cmake/deb_layout.cmake]])")

include(CPack)
