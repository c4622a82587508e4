# SPDX-FileCopyrightText: 2026 The Kalvit developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package: `cmake --build BUILD --target package` (make package)
# writes kalvit_<version>_<arch>.deb with both programs and their desktop files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tervelo")
set(CPACK_PACKAGE_CONTACT "Kalvit developers <maintainers@users.noreply.c-seed-d7af629f.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "temperature converter between Celsius and Fahrenheit")
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Kalvit is a small window that converts a temperature between degrees
Celsius and degrees Fahrenheit; its interface is Simplified Chinese.
Every step is computed in a model of 80-bit extended precision and written
with 15 significant digits, so the digits are the same on every machine.
.
The command kalvit-convert prints the same digits for scripts and batch
work.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from the binaries (dpkg-shlibdeps); the fonts the window asks for
# by name are not visible there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, fonts-liberation2")
# Qt's X11 platform plugin comes with libqt6gui6 (a library dependency); the
# Wayland one is a separate package that Wayland sessions want. Qt's own texts
# (the boxes' menu, OK) are in the system's language with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# Directories and files keep Debian's modes whatever the build user's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
