# Install rules and the Debian package. The program goes to bin/, its data folder (installed
# defaults: system tables, base texts) to share/ardevo, the machine settings file to
# /etc/xdg/Velmora/Ardevo.conf, with a desktop entry, an icon and the MIME type of .KR6 files.
include(GNUInstallDirs)

install(DIRECTORY ${ARDEVO_STAGE_DATA}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ardevo)
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DATADIR}/velmora)
install(FILES ${PROJECT_BINARY_DIR}/install/Ardevo.conf DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Velmora)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/ardevo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/ardevo-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
    RENAME ardevo.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/ardevo.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardevo)
set(CPACK_PACKAGE_VENDOR Velmora)
set(CPACK_PACKAGE_CONTACT "Velmora <info@velmora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Due diligence tecnica, legale e catastale degli immobili")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils")
# The machine settings file is the administrator's to change: a conffile.
file(WRITE ${PROJECT_BINARY_DIR}/install/conffiles "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/Velmora/Ardevo.conf\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/install/conffiles)
include(CPack)
