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

# Theme icons: the 32 px icon art enlarged without smoothing, one per size of
# the list; a drawn scalable icon is installed when there is one.
add_executable(iconscale ${CMAKE_SOURCE_DIR}/tools/iconscale/main.cpp)
target_link_libraries(iconscale PRIVATE Qt6::Gui)
set(KRSHLN_ICON_ART ${CMAKE_SOURCE_DIR}/resources/art/icons/MAINICON.png)
set(KRSHLN_ICON_SIZES 32 48 64 128 256)
set(KRSHLN_ICONS)
foreach(size IN LISTS KRSHLN_ICON_SIZES)
    set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${KRSHLN_APP_ID}.png)
    add_custom_command(OUTPUT ${out}
        COMMAND iconscale ${KRSHLN_ICON_ART} ${out} ${size}
        DEPENDS iconscale ${KRSHLN_ICON_ART}
        COMMENT "Icon ${size}x${size}"
        VERBATIM)
    list(APPEND KRSHLN_ICONS ${out})
    krshln_theme_icon(${out} ${size}x${size})
endforeach()
add_custom_target(icons ALL DEPENDS ${KRSHLN_ICONS})
add_dependencies(krshln icons)
file(GLOB KRSHLN_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/art/icons/*.svg)
foreach(svg IN LISTS KRSHLN_ICON_SVG)
    krshln_theme_icon(${svg} scalable)
endforeach()
