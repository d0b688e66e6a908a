# cpack -G DEB (run in the build directory) makes ravelin_<version>-<release>_<arch>.deb,
# which lintian takes without an error or a warning (the packaging.lintian test).
set(CPACK_PACKAGE_NAME ravelin)
set(CPACK_PACKAGE_VENDOR "Seed 432a3496 maintainers")
# The project's own identity, as in its history.
set(CPACK_PACKAGE_CONTACT
    "Seed 432a3496 maintainers <maintainers@users.noreply.c-seed-432a3496.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "test console for Modbus RTU controllers on a serial line")
# The extended description under the summary, lines as the control file shows them: the
# generator indents each by one blank.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Ravelin sends Modbus RTU requests (functions 01, 02, 03, 06 and 16) over a
serial port, shows request and reply as hexadecimal text, checks the reply
and decodes the values read. It keeps a journal of every transaction.
.
ravelin-cli runs the same commands from a shell, for scripts and
production lines, and reads input registers (04) and writes coils (05, 15)
too, over a serial port, a serial device server or Modbus TCP;
ravelin-plcsim, a simulated controller on a pseudo-terminal, lets you try
both without hardware, and ravelin-bus joins several of them on one
simulated RS-485 line.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A Debian revision of its own: the package's changes are in changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library packages come from dpkg-shlibdeps; the window-system plugin and the font are
# loaded at run time, so no linker dependency names them. Nothing of the build or the
# tests is needed to run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-zenhei")
# Tab completes the programs' commands and options only where bash loads completions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "bash-completion")
# Directories as Debian makes them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackProject.cmake)

include(CPack)
