# `make package`: the Debian packages, velpanel_<version>-<release>_<arch>.deb with the commands,
# manual pages and docs and, when the companion is built, velpanel-dev_... with its library.

# The maintainer and the licence are not settled in the code: whoever publishes the packages
# gives their own (-DVELPANEL_MAINTAINER="Name <address>", -DVELPANEL_COPYRIGHT=file). Until
# then these are placeholders, and the copyright file grants no licence.
set(VELPANEL_MAINTAINER "velpanel developers <velpanel@example.org>"
  CACHE STRING "Maintainer field of the Debian packages (a placeholder until settled)")
set(VELPANEL_COPYRIGHT ${PROJECT_SOURCE_DIR}/packaging/copyright
  CACHE FILEPATH "Debian copyright file with the licence (a placeholder until settled)")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velpanel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELPANEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_CUSTOM_INSTALL_VARIABLES VELPANEL_DEB_LAYOUT=ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL velpanel)
if(TARGET vsf)
  list(APPEND CPACK_COMPONENTS_ALL dev)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELPANEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_VELPANEL_PACKAGE_NAME velpanel)
set(CPACK_DEBIAN_VELPANEL_PACKAGE_SECTION utils)
# Depends from the shared libraries the binaries really link (dpkg-shlibdeps).
set(CPACK_DEBIAN_VELPANEL_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME velpanel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)

set(velpanel_description [=[
convert DOS-era screen files into indexed VSF files
velpanel converts a screen file (a text file whose control lines declare how
many lines each screen has, followed by the screens) into an indexed target
file, a .VSF file in which every control line carries the byte offset of its
screen, so that programs can seek straight to a screen.
.
It keeps the console, the messages, the error numbers and the DOS file names
of the DOS-era tool exactly, on a Linux terminal as in a script, and tells
success or failure by its exit status, so it fits shell loops, xargs and
make.]=])
if(TARGET vsf)
  string(APPEND velpanel_description [=[

.
The package also holds vsf, a command that lists, checks, shows and takes
apart VSF files and lints screen files before they are converted.]=])
endif()
set(CPACK_DEBIAN_VELPANEL_DESCRIPTION "${velpanel_description}")
set(CPACK_DEBIAN_DEV_DESCRIPTION [=[
library to read VSF screen files written by velpanel
The static C++ library behind the vsf command of velpanel: it reads the index
of a VSF file, finds a screen by number or name and reads its lines by
seeking, checks a file against the layout velpanel writes, and lints screen
files before they are converted.
.
Programs include <velpanel/vsf.h> (C++17 or later) and build with CMake
(find_package(velpanel), target velpanel::vsf) or pkg-config (velpanel).]=])

# The changelog and copyright file of each package, its manual pages compressed and its
# binaries stripped as Debian strips them: only in the install that CPack makes for a package.
configure_file(packaging/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
set(velpanel_package_of_velpanel velpanel)
set(velpanel_package_of_dev velpanel-dev)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  install(CODE "
    set(velpanel_mandir [[${CMAKE_INSTALL_MANDIR}]])
    set(velpanel_package [[${velpanel_package_of_${component}}]])
    set(velpanel_docdir [[${CMAKE_INSTALL_DATAROOTDIR}/doc/${velpanel_package_of_${component}}]])
    set(velpanel_datadir [[${CMAKE_INSTALL_DATAROOTDIR}]])
    set(velpanel_overrides [[${PROJECT_SOURCE_DIR}/packaging/lintian-overrides]])
    set(velpanel_multiarch [[${CMAKE_LIBRARY_ARCHITECTURE}]])
    set(velpanel_changelog [[${PROJECT_BINARY_DIR}/packaging/changelog]])
    set(velpanel_copyright [[${VELPANEL_COPYRIGHT}]])
    set(velpanel_bindir [[${CMAKE_INSTALL_BINDIR}]])
    set(velpanel_libdir [[${CMAKE_INSTALL_LIBDIR}]])
    set(velpanel_strip [[${CMAKE_STRIP}]])
    include([[${PROJECT_SOURCE_DIR}/cmake/deb_layout.cmake]])" COMPONENT ${component})
endforeach()

include(CPack)
