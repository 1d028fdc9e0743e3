# The Debian package: cpack -G DEB in a configured build folder, or
# ./package.sh. Its version is the project's, which --version shows too.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vgademo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VGA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VGA-style demo of lines, boxes, circles and text")
set(CPACK_PACKAGE_DESCRIPTION
  "vgademo opens a 640 x 480, 16-colour screen in a window and plays eight
animated scenes of lines, filled boxes, circles and text at a period pace,
about two and a half minutes, then ends. Pressing v during the first scene
skips to the finale.

Every pixel is exact: the same sequence of pictures on every machine. A
headless mode plays without a window as fast as the machine can, writes a
snapshot after every scene and stats of the run with a digest of every
frame.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On Wayland compositors that leave the title bar to the window (GNOME,
# weston), SDL draws it through a libdecor plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo | libdecor-0-plugin-1")
# Directories the package shares with others belong to no one; dpkg keeps
# them while any package has files in them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
