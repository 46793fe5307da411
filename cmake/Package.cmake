# `cpack -G DEB` in a build folder: the installation `cmake --install` makes, as a Debian package
# (zuvo_<version>_<arch>.deb) that installs under /usr, with the libraries it needs as dependencies.
# Its bundle marker says the package manager keeps it, so the app never replaces those files itself.
if(NOT TARGET zuvo)
  return()
endif()
# CPack installs through the build's install step, which would first build every target (tests,
# tools, benchmarks); the package holds only what install() names, built by the caller beforehand.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuvo)
set(CPACK_PACKAGE_VERSION ${ZUVO_PRODUCT_VERSION})
set(CPACK_PACKAGE_VENDOR ${ZUVO_PRODUCT_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZUVO_DESCRIPTION}")
# The desktop entry and the link in bin/ name the final prefix, so the files are staged with
# DESTDIR under it rather than installed into a prefix inside the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUVO_PRODUCT_NAME} <desktop@zuvo.example>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Found by path at run time rather than linked: the desktop's icon cache and launcher database.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, xdg-utils")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageMarker.cmake)
include(CPack)
