# cpack -G DEB (run in the build directory) makes ravelin_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME ravelin)
set(CPACK_PACKAGE_VENDOR "Ravelin developers")
set(CPACK_PACKAGE_CONTACT "Ravelin developers <ravelin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Modbus RTU test console for serial-line controllers")
set(CPACK_PACKAGE_DESCRIPTION
    "Ravelin sends Modbus RTU requests (functions 01, 02, 03, 06, 16) over a serial port,\
 shows request and reply as hexadecimal text, checks the reply and decodes read values.\
 Includes ravelin-plcsim, a simulated controller on a pseudo-terminal.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library packages come from dpkg-shlibdeps; the window-system plugin and the font are
# loaded at run time, so no linker dependency names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei")

include(CPack)
