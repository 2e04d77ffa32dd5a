# The Debian package (`make package`, CPack's DEB generator): its name, version and control
# fields; the libraries it depends on are read from the program by dpkg-shlibdeps, the rest
# are what the program loads at run time without linking it.

set(GLIMMO_HOMEPAGE_URL "https://tavari.example/glimmo"
  CACHE STRING "The project's home page, for the package and its AppStream data")
set(GLIMMO_PACKAGE_MAINTAINER "Tavari <glimmo@tavari.example>"
  CACHE STRING "The package's maintainer, name and address")
set(GLIMMO_APPSTREAM_ID jp.tavari.glimmo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Tavari)
set(CPACK_PACKAGE_CONTACT ${GLIMMO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLIMMO_HOMEPAGE_URL})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen capture tool with a Japanese interface")
# CPack puts the summary above this text.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glimmo captures the whole screen, the active window, a window or a control
that you pick, or a rectangle that you drag out with a magnifier, on X11 and
Wayland desktops, optionally with the mouse cursor and after a wait, and it
takes timed series of shots. Each capture opens in a window of its own, from
where it can be copied to the clipboard at 1, 4, 8 or 24 bits per pixel or
saved as BMP, JPEG or PNG. The same captures run from the command line.")

# The installed paths are those the build was configured for: the desktop entry names the
# program by its full path, which KWin checks.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
if(GLIMMO_PACKAGE AND NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(WARNING "A Debian package installs into /usr, not ${CMAKE_INSTALL_PREFIX}")
endif()

set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded, not linked: Qt's SVG plugins, which draw the program's icons; Qt's Wayland
# platform plugin, which the program needs to run as a native Wayland client in a Wayland
# session; a font with Japanese glyphs for the interface.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6svg6, qt6-wayland, fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk")
# Qt's own dialog texts in Japanese; the desktop portal, the capture path of GNOME and
# other desktops that offer no other.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-desktop-portal")

set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_THREADS 0)

include(CPack)
