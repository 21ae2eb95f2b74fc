# Installation and the Debian package. Everything of the program lives in one private folder,
# <prefix>/lib/quillmark: the program, the file-manager extension and its host, the bundled V8
# library, the script libraries and the help pages, because the program finds them beside itself.
# <prefix>/bin/quillmark links to the program; the desktop entry, icons and metainfo go to the
# usual places under <prefix>/share. Every RUNPATH is $ORIGIN, so the tree may move anywhere.
include(GNUInstallDirs)

set(QMK_APP_ID com.korvathsoftware.Quillmark)
set(QMK_PRIVATE_DIR lib/quillmark)  # not the multiarch folder: nothing else links these

# Linked with their installed RUNPATH in the build tree too, V8 linked beside them there: a RUNPATH edited
# at install is padded with empty entries in the build tree, which the loader reads as the working folder.
set_target_properties(quillmark quillmark-here qmk_shellext PROPERTIES INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
install(TARGETS quillmark quillmark-here RUNTIME DESTINATION ${QMK_PRIVATE_DIR})
install(TARGETS qmk_shellext LIBRARY DESTINATION ${QMK_PRIVATE_DIR})

# Debian's libnode108 cannot be installed beside the node.js that many machines carry, so its
# library travels with the program under its own soname.
file(REAL_PATH "${V8_LIBRARY}" QMK_V8_REAL_LIBRARY)
install(FILES ${QMK_V8_REAL_LIBRARY} DESTINATION ${QMK_PRIVATE_DIR} RENAME libnode.so.108)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
file(CREATE_LINK "${QMK_V8_REAL_LIBRARY}" "${CMAKE_BINARY_DIR}/bin/libnode.so.108" SYMBOLIC)

# The host is a command of its own too: a user registers the file-manager menu item with it.
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  foreach(program quillmark quillmark-here)
    file(CREATE_LINK ../${QMK_PRIVATE_DIR}/\${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\" SYMBOLIC)
  endforeach()")

# The script libraries that set-up fetched, when it could (cmake/V8.cmake warns otherwise).
install(FILES ${CMAKE_BINARY_DIR}/bin/js/sugar.js ${CMAKE_BINARY_DIR}/bin/js/date.js
        DESTINATION ${QMK_PRIVATE_DIR}/js OPTIONAL)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/help/ DESTINATION ${QMK_PRIVATE_DIR}/help)
install(FILES ${CMAKE_SOURCE_DIR}/res/Tips.txt DESTINATION ${QMK_PRIVATE_DIR})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QMK_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QMK_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

add_executable(quillmark-icons ${CMAKE_SOURCE_DIR}/packaging/render_icons.cpp ${CMAKE_SOURCE_DIR}/ui/program_icon.cpp)
target_include_directories(quillmark-icons PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(quillmark-icons PRIVATE Qt6::Gui)
# A build step, not code under test: under ThreadSanitizer Qt's own image threads, which it cannot see
# synchronise, would fail the build.
target_compile_options(quillmark-icons PRIVATE -fno-sanitize=all)
target_link_options(quillmark-icons PRIVATE -fno-sanitize=all)
set(QMK_ICON_FOLDER ${CMAKE_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${QMK_ICON_FOLDER}/256x256/apps/${QMK_APP_ID}.png
  COMMAND quillmark-icons ${QMK_ICON_FOLDER} ${QMK_APP_ID}
  DEPENDS quillmark-icons
  COMMENT "Drawing the hicolor icons")
add_custom_target(quillmark_icons ALL DEPENDS ${QMK_ICON_FOLDER}/256x256/apps/${QMK_APP_ID}.png)
install(DIRECTORY ${QMK_ICON_FOLDER} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Debian's documents: the manual pages, the changelog of this native package, the copyright with
# the statement of the bundled libnode beside it, and the one lintian finding that is no fault
# (packaging/lintian-overrides says why). Compressed as dpkg expects: gzip -9 without name or time.
set(QMK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quillmark)
set(QMK_GZIPPED)
foreach(document quillmark.1 quillmark-here.1 changelog)
  set(gzipped ${CMAKE_BINARY_DIR}/packaging/${document}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" sh ${CMAKE_SOURCE_DIR}/packaging/${document} ${gzipped}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${document}
    VERBATIM)
  list(APPEND QMK_GZIPPED ${gzipped})
endforeach()
add_custom_target(quillmark_documents ALL DEPENDS ${QMK_GZIPPED})
install(FILES ${CMAKE_BINARY_DIR}/packaging/quillmark.1.gz ${CMAKE_BINARY_DIR}/packaging/quillmark-here.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${QMK_DOC_DIR})
install(FILES ${QMK_LIBNODE_ROOT}/usr/share/doc/libnode108/copyright DESTINATION ${QMK_DOC_DIR}
        RENAME copyright.libnode)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME quillmark)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillmark)
set(CPACK_PACKAGE_VENDOR "Korvath Software")
set(CPACK_PACKAGE_CONTACT "Korvath Software <quillmark@korvathsoftware.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Rename many files and folders at once")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillmark lists the items of a folder and turns every selected name into a
new one with renaming criteria: regular expressions, text replacement, case,
removal, additions with EXIF, ID3 and digest values, numbering, dates and a
JavaScript script. The new names appear beside the old ones while you edit;
one command renames the items on disk, optionally moving or copying them and
changing their attributes and timestamps, and the last run can be undone.
.
The command quillmark-here adds Quillmark Here to the file managers' menus.
The interface is in Simplified Chinese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps finds the packages of every linked library, the bundled libnode's too (it
# follows $ORIGIN into the package).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the program loads at run time rather than links: Qt's window-system plugins, its Chinese
# texts, a font with Chinese characters.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-noto-cjk | fonts-wqy-microhei")
# Wayland sessions: without it Qt falls back to XWayland, where there is one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
