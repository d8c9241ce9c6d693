# Installing the desktop program and packaging it as a .deb. `cmake --install`
# lays out bin/velmora, the menu entry and the 32x32 icon (drawn from the
# same grid as the Windows icon); CPack, run in the build folder, makes a
# .deb that installs under /usr with the libraries it needs declared.
install(FILES ${PROJECT_SOURCE_DIR}/res/velmora.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/velmora-32.png
        DESTINATION share/icons/hicolor/32x32/apps RENAME velmora.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Small black window that fills the screen with snow")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora takes three numbers in a small black window: the period of the snowfall, the number of dots that fall each time and the period of a beep. Started, it fills the screen and scatters white dots over it while the desktop's alert sounds.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora <velmora@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (FLTK is inside it), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
