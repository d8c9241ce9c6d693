# Installing the desktop program and packaging it as a .deb. `cmake --install`
# lays out games/velmora with its manual page velmora(6), the menu entry, the
# AppStream metadata, the icon at every size of the icon theme (drawn by
# tools/make_icon.py from the one grid the Windows icon comes from) and the
# licence and changelog; CPack, run in the build folder, makes a .deb that
# installs under /usr with the libraries it needs declared. What CPack makes
# depends on SOURCE_DATE_EPOCH alone (its files' times), so that
# scripts/release.sh makes the same bytes in any folder.
set(VELMORA_ID org.example.velmora)
set(VELMORA_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A toy is a game to Debian: the program goes to /usr/games, its page to
# section 6. Linked with the GOT read-only once loaded (relro and bindnow).
install(TARGETS velmora RUNTIME DESTINATION games)
target_link_options(velmora PRIVATE -Wl,-z,relro -Wl,-z,now)
# A stripped install (CPack's) drops the compiler's notes as well.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/velmora\" COMMAND_ERROR_IS_FATAL ANY)
endif()")

# Compressed as Debian wants them, with no name or time in the header.
set(gzipped)
foreach(pair "res/velmora.6|velmora.6.gz" "res/debian/changelog|changelog.gz")
  string(REPLACE "|" ";" pair ${pair})
  list(GET pair 0 in)
  list(GET pair 1 out)
  add_custom_command(OUTPUT ${VELMORA_PACKAGE_FILES}/${out}
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" sh ${PROJECT_SOURCE_DIR}/${in} ${VELMORA_PACKAGE_FILES}/${out}
    DEPENDS ${PROJECT_SOURCE_DIR}/${in} VERBATIM)
  list(APPEND gzipped ${VELMORA_PACKAGE_FILES}/${out})
endforeach()

# The icon theme's sizes and its scalable picture, from the grid.
set(hicolor ${VELMORA_PACKAGE_FILES}/hicolor)
set(icons ${hicolor}/scalable/apps/velmora.svg)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND icons ${hicolor}/${size}x${size}/apps/velmora.png)
endforeach()
add_custom_command(OUTPUT ${icons}
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/make_icon.py
          ${PROJECT_SOURCE_DIR}/res/velmora-icon.txt --hicolor ${hicolor}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.py ${PROJECT_SOURCE_DIR}/res/velmora-icon.txt VERBATIM)
add_custom_target(velmora_package_files ALL DEPENDS ${gzipped} ${icons})

install(FILES ${VELMORA_PACKAGE_FILES}/velmora.6.gz DESTINATION share/man/man6)
install(FILES ${PROJECT_SOURCE_DIR}/res/debian/copyright ${VELMORA_PACKAGE_FILES}/changelog.gz
        DESTINATION share/doc/velmora)
install(FILES ${PROJECT_SOURCE_DIR}/res/${VELMORA_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/${VELMORA_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${hicolor}/ DESTINATION share/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small black window that fills the screen with snow")
# Lines of at most 80 characters, as Debian's tools show them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Velmora opens one small black window with three entries: the period of the"
  "snowfall in milliseconds, the number of dots that fall each time, and the"
  "period of a beep in milliseconds."
  ""
  "Started, it hides its controls, fills the screen and scatters white"
  "single-pixel dots over the black window at the snowfall period, while the"
  "desktop's alert sounds at the beep period, until the window is closed.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora <velmora@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (FLTK is inside it), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
