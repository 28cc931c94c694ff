# Installing Vantrel like a desktop program.
#
# `cmake --install` lays out under the prefix:
#   lib/vantrel/                    the program folder: both programs and the report layouts,
#                                   runnable as it is (the database is created below it, and the
#                                   updater replaces the programs in it)
#   bin/merchdesk                   a link to the main program, for starting it by name
#   bin/patchsign                   the publisher's tool that signs updates (not needed by a shop,
#                                   so it stays out of the program folder)
#   share/applications/vantrel.desktop and share/icons/hicolor/*/apps/vantrel.*
#
# The Debian package (CPack, scripts/package.sh) ships the same files below /usr, but there
# /usr/lib/vantrel holds the programs only, root's, replaced by the package alone, and the copies
# of the report layouts. The program folder, with the database, the layouts the shop uses and the
# updater's record, is the shared folder /var/lib/vantrel, which the package's set-up script makes,
# fills with the layouts that are missing and gives to the group "vantrel" (see
# cmake/debian/postinst.in); the file program-folder that the package adds beside the programs
# names it.

include(GNUInstallDirs)

set(MERCHDESK_INSTALL_PROGRAM_DIR "lib/vantrel" CACHE STRING
    "Program folder below the installation prefix")
set(MERCHDESK_PACKAGE_PROGRAM_DIR "/var/lib/vantrel" CACHE PATH
    "Shared program folder (database, layouts) that the Debian package sets up")
# The file beside the packaged programs that names it (sys::kPackagedFolderMarker).
set(MERCHDESK_PACKAGE_FOLDER_MARKER program-folder)

set(MERCHDESK_PROGRAMS merchdesk patchrunner)
file(GLOB MERCHDESK_LAYOUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/reports/*.frf)

install(TARGETS ${MERCHDESK_PROGRAMS} RUNTIME DESTINATION ${MERCHDESK_INSTALL_PROGRAM_DIR})
install(TARGETS patchsign RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${MERCHDESK_LAYOUTS} DESTINATION ${MERCHDESK_INSTALL_PROGRAM_DIR})

# The icon in the hicolor theme: the rendered sizes and the drawing itself.
set(icon_theme ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor)
install(DIRECTORY ${MERCHDESK_ICON_THEME_DIR}/ DESTINATION ${icon_theme})
install(FILES ${MERCHDESK_ICON_SVG} DESTINATION ${icon_theme}/scalable/apps)

# The start link, relative so that it holds for any prefix.
file(RELATIVE_PATH merchdesk_link_target ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${MERCHDESK_INSTALL_PROGRAM_DIR}/merchdesk)
set(merchdesk_link ${CMAKE_CURRENT_BINARY_DIR}/install/merchdesk)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/install)
file(CREATE_LINK ${merchdesk_link_target} ${merchdesk_link} SYMBOLIC)
install(FILES ${merchdesk_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop entry names the program by its full path, known only when installing (the prefix
# may be given then).
set(MERCHDESK_DESKTOP_TEMPLATE ${CMAKE_SOURCE_DIR}/app/vantrel.desktop.in)
install(CODE "
    set(MERCHDESK_EXEC \"\${CMAKE_INSTALL_PREFIX}/${MERCHDESK_INSTALL_PROGRAM_DIR}/merchdesk\")
    configure_file(\"${MERCHDESK_DESKTOP_TEMPLATE}\"
                   \"${CMAKE_CURRENT_BINARY_DIR}/install/vantrel.desktop\" @ONLY)
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/install/vantrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

# The manual pages, and the copyright and changelog that a Debian package carries, compressed
# as Debian wants them (gzip -9n: no name or time stamp inside).
set(MERCHDESK_MAN_PAGES merchdesk patchrunner patchsign)
set(merchdesk_docs)
foreach(page ${MERCHDESK_MAN_PAGES})
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/install/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
                       COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/doc/man/${page}.1 > ${gz}
                       DEPENDS ${CMAKE_SOURCE_DIR}/doc/man/${page}.1 VERBATIM)
    list(APPEND merchdesk_docs ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/install/changelog.Debian.gz)
add_custom_command(OUTPUT ${changelog_gz}
                   COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/cmake/debian/changelog > ${changelog_gz}
                   DEPENDS ${CMAKE_SOURCE_DIR}/cmake/debian/changelog VERBATIM)
list(APPEND merchdesk_docs ${changelog_gz})
add_custom_target(merchdesk_docs ALL DEPENDS ${merchdesk_docs})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/vantrel)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME vantrel)

# The Debian package.
set(MERCHDESK_PACKAGE_LAYOUT_NAMES)
foreach(layout ${MERCHDESK_LAYOUTS})
    get_filename_component(name ${layout} NAME)
    list(APPEND MERCHDESK_PACKAGE_LAYOUT_NAMES ${name})
endforeach()
string(REPLACE ";" " " MERCHDESK_PACKAGE_PROGRAM_LIST "${MERCHDESK_PROGRAMS}")
string(REPLACE ";" " " MERCHDESK_PACKAGE_LAYOUT_LIST "${MERCHDESK_PACKAGE_LAYOUT_NAMES}")
set(MERCHDESK_PACKAGE_COPY_DIR /usr/${MERCHDESK_INSTALL_PROGRAM_DIR})
foreach(script postinst postrm)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/${script}.in
                   ${CMAKE_CURRENT_BINARY_DIR}/debian/${script} @ONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/package_stage.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/debian/package_stage.cmake @ONLY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Vantrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "purchase, sales and stock for small trading businesses (进销存)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/debian/package_stage.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vantrel developers <packaging@vantrel.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantrel records purchases, sales and returns line by line, keeps customer and
supplier records, computes stock and profit, prints documents and administers
users and rights. Simplified Chinese interface. Data in a built-in SQLite
database below the program folder ${MERCHDESK_PACKAGE_PROGRAM_DIR}, or on one shared
PostgreSQL server. Operators must be members of the group vantrel.")
# Libraries the programs link are found by dpkg-shlibdeps; libsodium, which checks the updates'
# signatures, libxlsxwriter (the .xlsx export) and libzint (the barcodes of the reports) are
# named as well. The database drivers (the built-in file and the shared server),
# the CJK font of the reports and Qt's Chinese texts for its own dialogs are loaded at run time
# and named here. Recommended: a second CJK font, Qt's input-method plugins for typing Chinese,
# and a calculator and a text editor for the tools menu. psqlODBC is only suggested: the program
# reads the data source itself and talks to the server through Qt's driver, but other programs
# of the shop may use the same data source.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "adduser, libqt6sql6-sqlite, libqt6sql6-psql, libsodium23, libxlsxwriter4, libzint2.11, \
fonts-wqy-microhei, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, qt6-qpa-plugins, galculator | gnome-calculator | kcalc | mate-calc, \
mousepad | gnome-text-editor | gedit | kate | pluma")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbc-postgresql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst ${CMAKE_CURRENT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# The package check (scripts/check_package.sh): packs, unpacks, starts the packaged program, and on
# CI installs the package for real.
if(MERCHDESK_BUILD_TESTS)
    add_test(NAME package_test
             COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check_package.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(package_test PROPERTIES LABELS package TIMEOUT 900)
endif()
