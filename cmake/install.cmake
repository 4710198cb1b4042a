# SPDX-License-Identifier: GPL-3.0-or-later
# Installation: `cmake --install BUILD --prefix P` lays out, under any prefix,
#   P/games/krshln                                   the program
#   P/share/games/krshln/Snd/, P/share/games/krshln/Hlp/   its sounds and help
#   P/share/applications/ru.wexmoor.krshln.desktop
#   P/share/icons/hicolor/<size>/apps/ru.wexmoor.krshln.<png|svg>
#   P/share/metainfo/ru.wexmoor.krshln.metainfo.xml
#   P/share/man/man6/krshln.6
# The program finds its files as ../share/games/krshln from its own folder,
# so the layout works wherever the prefix is. The Debian package (debian/)
# installs through these same rules with the prefix /usr.

set(KRSHLN_APP_ID ru.wexmoor.krshln)
set(KRSHLN_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS krshln RUNTIME DESTINATION games)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Snd ${CMAKE_SOURCE_DIR}/Hlp DESTINATION share/games/krshln)
# The help's pictures, copied from the game's art by the build.
install(DIRECTORY ${CMAKE_BINARY_DIR}/Hlp/pictures DESTINATION share/games/krshln/Hlp)
install(FILES ${KRSHLN_PACKAGING_DIR}/${KRSHLN_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KRSHLN_PACKAGING_DIR}/${KRSHLN_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${KRSHLN_PACKAGING_DIR}/krshln.6 DESTINATION share/man/man6)

# Installs one picture as the theme icon of size folder `size_dir` ("48x48",
# "scalable"), named after the application id whatever the file is called.
function(krshln_theme_icon file size_dir)
    get_filename_component(ext ${file} LAST_EXT)
    install(FILES ${file} DESTINATION share/icons/hicolor/${size_dir}/apps RENAME ${KRSHLN_APP_ID}${ext})
endfunction()

# Theme icons: each size drawn for itself, and the scalable one.
foreach(size 16 22 24 32 48 64 128 256)
    krshln_theme_icon(${CMAKE_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/krshln.png ${size}x${size})
endforeach()
krshln_theme_icon(${CMAKE_SOURCE_DIR}/resources/icons/hicolor/scalable/apps/krshln.svg scalable)
