# `make package` (cpack) builds a Debian package from what `cmake --install`
# puts in place. Its dependencies are found by dpkg-shlibdeps from the
# libraries the programs really link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME karvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer and previewer for tickets on thermal ticket printers")
set(CPACK_PACKAGE_DESCRIPTION
    "Lays tickets out in field slots, shows the printer code and a preview after every edit, and prints the job over raw TCP or through the print spooler. The karvel command runs the same engine without the window.")
set(CPACK_PACKAGE_CONTACT "karvel viewer developers <karvel@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Printed tickets draw their text from these families (src/raster/installed_faces.h);
# no library links them, so dpkg-shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-liberation2, fonts-comic-neue")
# Qt's own texts in the window's languages (dialog buttons, text field menus).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
