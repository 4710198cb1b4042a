# SPDX-License-Identifier: GPL-3.0-or-later
# Installation and the Debian package.
#
#   cmake --install BUILD --prefix P   lays out
#     P/lib/krshln/krshln, P/lib/krshln/Snd/, P/lib/krshln/Hlp/
#     P/bin/krshln -> ../lib/krshln/krshln
#     P/share/applications/krshln.desktop
#     P/share/icons/hicolor/<N>x<N>/apps/krshln.png
#     P/share/metainfo/krshln.metainfo.xml
#   cpack -G DEB (from BUILD) builds the .deb for prefix /usr.
#
# The game looks for its sounds and help beside its real program file, so the
# program lives in its own folder and bin/ holds only a relative link to it.

set(KRSHLN_INSTALL_DIR lib/krshln)
set(KRSHLN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS krshln RUNTIME DESTINATION ${KRSHLN_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Snd ${CMAKE_SOURCE_DIR}/Hlp DESTINATION ${KRSHLN_INSTALL_DIR})

# The link is made at configure time in the build tree and installed as a link.
file(RELATIVE_PATH KRSHLN_LINK_TARGET /bin /${KRSHLN_INSTALL_DIR}/krshln)
set(KRSHLN_BIN_LINK ${CMAKE_BINARY_DIR}/install/bin/krshln)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install/bin)
file(CREATE_LINK ${KRSHLN_LINK_TARGET} ${KRSHLN_BIN_LINK} SYMBOLIC)
install(FILES ${KRSHLN_BIN_LINK} DESTINATION bin)

install(FILES ${KRSHLN_PACKAGING_DIR}/krshln.desktop DESTINATION share/applications)
install(FILES ${KRSHLN_PACKAGING_DIR}/krshln.metainfo.xml DESTINATION share/metainfo)

# Theme icons: the 32 px icon art enlarged without smoothing.
add_executable(iconscale ${CMAKE_SOURCE_DIR}/tools/iconscale/main.cpp)
target_link_libraries(iconscale PRIVATE Qt6::Gui)
set(KRSHLN_ICON_ART ${CMAKE_SOURCE_DIR}/resources/art/icons/MAINICON.png)
set(KRSHLN_ICON_SIZES 32 48 64 128 256)
set(KRSHLN_ICONS)
foreach(size IN LISTS KRSHLN_ICON_SIZES)
    set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/krshln.png)
    add_custom_command(OUTPUT ${out}
        COMMAND iconscale ${KRSHLN_ICON_ART} ${out} ${size}
        DEPENDS iconscale ${KRSHLN_ICON_ART}
        COMMENT "Icon ${size}x${size}"
        VERBATIM)
    list(APPEND KRSHLN_ICONS ${out})
    install(FILES ${out} DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${KRSHLN_ICONS})
add_dependencies(krshln icons)

# Checks of the installed layout and of the desktop metadata.
add_test(NAME install.layout
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/layout.sh ${CMAKE_BINARY_DIR}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME install.metadata
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/metadata.sh ${KRSHLN_PACKAGING_DIR})
set_tests_properties(install.layout install.metadata PROPERTIES LABELS install TIMEOUT 60)

# --- The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krshln)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Wexmoor)
set(CPACK_PACKAGE_CONTACT "Wexmoor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade puzzle game: smash office equipment by dropping it")
set(CPACK_PACKAGE_DESCRIPTION
    "Krushilon is a single-player arcade puzzle game with a Russian interface.
The hero walks, climbs and carries items of office equipment on a field of
stacks; an item that falls three rows or more is smashed. Before every game
the player chooses how many items stand on the field, how many to destroy
and whether the game runs against the clock.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries come from dpkg-shlibdeps (libqt6gui6 also carries the X platform
# plugin); the fonts the forms' faces are mapped to are found only at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-urw-base35")
include(CPack)
