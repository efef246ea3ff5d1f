# `cmake --install` and the Debian package (CPack, scripts/package): the
# program and its modules in lib/kestrava (the program loads each module from
# its own folder), bin/kestrava a link to it, and what the desktop reads in its
# XDG places: the .desktop entry, the AppStream metainfo and the icon in the
# hicolor sizes.

set(KESTRAVA_APP_ID "io.github.kestrava.Kestrava")
set(kestrava_program_dir lib/kestrava)

install(TARGETS kestrava RUNTIME DESTINATION ${kestrava_program_dir})
get_property(kestrava_modules GLOBAL PROPERTY KESTRAVA_LOADABLE_MODULES)
install(TARGETS ${kestrava_modules} LIBRARY DESTINATION ${kestrava_program_dir})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK ../${kestrava_program_dir}/kestrava \"\${bin}/kestrava\" SYMBOLIC)
")

install(FILES ${CMAKE_SOURCE_DIR}/apps/kestrava/data/${KESTRAVA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/apps/kestrava/data/${KESTRAVA_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The icon's PNG files, drawn by the build from the window icon's code.
set(kestrava_icon_dir ${PROJECT_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${kestrava_icon_dir}/256x256/apps/${KESTRAVA_APP_ID}.png
                   COMMAND app_icon ${kestrava_icon_dir} ${KESTRAVA_APP_ID}
                   DEPENDS app_icon
                   COMMENT "Drawing the program's icon for the hicolor theme")
add_custom_target(kestrava_icon_files DEPENDS ${kestrava_icon_dir}/256x256/apps/${KESTRAVA_APP_ID}.png)
add_dependencies(kestrava kestrava_icon_files)
install(DIRECTORY ${kestrava_icon_dir} DESTINATION share/icons)

# The Debian package: its dependencies are the shared libraries the program and
# its modules link (dpkg-shlibdeps), and the fonts and services it opens by path
# or over the bus.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrava)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Native desktop client for the Discord chat service")
set(CPACK_PACKAGE_DESCRIPTION "Kestrava is a native desktop client for the Discord chat service, written in C++:
one window for servers, channels, threads, direct messages, friends, profiles, calls and settings.
It also runs offline on a built-in sample world (kestrava --demo).")
set(CPACK_PACKAGE_CONTACT "Kestrava developers <kestrava@users.noreply.github.com>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/kestrava/kestrava")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-inter, fonts-noto-core, fonts-noto-cjk, fonts-noto-color-emoji, fonts-thai-tlwg, fonts-stix, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, speech-dispatcher, hunspell-en-us")
include(CPack)
