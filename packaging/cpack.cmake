# A Debian package: cpack -G DEB in a build configured for the games layout (scripts/package-deb.sh
# does it all) gives buzzabout_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME buzzabout)
set(CPACK_PACKAGE_VENDOR "The Buzzabout developers")
set(CPACK_PACKAGE_CONTACT "${BUZZ_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rhythm game: play the tune so that the gnatlings follow Zumi")
set(CPACK_PACKAGE_DESCRIPTION
    "Zumi must lead a swarm of gnatlings down to the bottom edge of the forest\n"
    "before the countdown runs out, but they follow her only while the built-in\n"
    "tune is played well on a three-key falling-notes track (A, S and D). The\n"
    "mouse steers Zumi. The game's texts are in Russian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # buzzabout_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BUZZ_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font, when the data folder links to Debian's copy of it (BUZZ_FONT_LINK) instead of
# shipping its own; the libraries come from shlibdeps.
if(BUZZ_FONT_LINK)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-comfortaa)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
