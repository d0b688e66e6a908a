# Install rules and the Debian package: the console, ravelin-cli, the simulated device and the
# simulated bus in bin/ with their manual pages and bash completions, the desktop entry and
# the icon in the hicolor theme, so the console shows in the desktop menu.
# Included at the end of the root CMakeLists.txt.
include(GNUInstallDirs)
set(RAVELIN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ravelin)

set(RAVELIN_COMPLETIONS ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
if(TARGET ravelin)
  install(TARGETS ravelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/app/ravelin.bash DESTINATION ${RAVELIN_COMPLETIONS}
          RENAME ravelin)
endif()
if(TARGET ravelin-cli)
  install(TARGETS ravelin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/cli/ravelin-cli.bash DESTINATION ${RAVELIN_COMPLETIONS}
          RENAME ravelin-cli)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
# A name of its own beside the console's: "plcsim" alone is too generic for /usr/bin.
if(TARGET plcsim)
  install(PROGRAMS $<TARGET_FILE:plcsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ravelin-plcsim)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/plcsim/ravelin-plcsim.bash
          DESTINATION ${RAVELIN_COMPLETIONS} RENAME ravelin-plcsim)
  # Stripped as install(TARGETS) strips, which a renamed program does not get.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ravelin-plcsim\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endif()

# Already named as installed, so install(TARGETS) strips it.
if(TARGET ravelin-bus)
  install(TARGETS ravelin-bus RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/tools/bus/ravelin-bus.bash
          DESTINATION ${RAVELIN_COMPLETIONS} RENAME ravelin-bus)
endif()

set(RAVELIN_DESKTOP_FILE ${CMAKE_CURRENT_LIST_DIR}/ravelin.desktop)
install(FILES ${RAVELIN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/ravelin-16.png DESTINATION ${icons}/16x16/apps RENAME ravelin.png)
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/ravelin-32.png DESTINATION ${icons}/32x32/apps RENAME ravelin.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ravelin.svg DESTINATION ${icons}/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/COPYING
        DESTINATION ${RAVELIN_DOC_DIR})
# The user's pages in docs/ and what they and the README link to, at the same places as in
# the tree, so that their links lead there (the packaging.doc_links test follows them).
# ARCHITECTURE.md is for whoever changes the code and links into the sources: not installed.
file(GLOB RAVELIN_DOC_PAGES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/*.md)
list(REMOVE_ITEM RAVELIN_DOC_PAGES docs/ARCHITECTURE.md)
set(RAVELIN_SHIPPED_DOCS README.md COPYING)
foreach(doc IN LISTS RAVELIN_DOC_PAGES
        ITEMS docs/console-read-register.png docs/console-windows.png
              tools/plcsim/README.md tools/bus/README.md bench/README.md
              tests/README.md)
  get_filename_component(doc_dir ${doc} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${doc} DESTINATION ${RAVELIN_DOC_DIR}/${doc_dir})
  list(APPEND RAVELIN_SHIPPED_DOCS ${doc})
endforeach()
# The same documents at the same places beside the Windows programs, in the zip and the
# installer: packaging/windows/stage.sh reads this list.
list(JOIN RAVELIN_SHIPPED_DOCS "\n" RAVELIN_SHIPPED_DOCS_TEXT)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/packaging/shipped_docs.txt
     CONTENT "${RAVELIN_SHIPPED_DOCS_TEXT}\n" @ONLY)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${RAVELIN_DOC_DIR})
# Compressed as Debian wants it: best compression, no name or time stamp in the header.
set(RAVELIN_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
set(RAVELIN_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RAVELIN_CHANGELOG})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
execute_process(COMMAND gzip -9nc INPUT_FILE ${RAVELIN_CHANGELOG} OUTPUT_FILE ${RAVELIN_CHANGELOG_GZ}
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${RAVELIN_CHANGELOG_GZ} DESTINATION ${RAVELIN_DOC_DIR})
set(RAVELIN_METAINFO ${CMAKE_CURRENT_LIST_DIR}/example.c_seed_432a3496.ravelin.metainfo.xml)
install(FILES ${RAVELIN_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The package installs under /usr, so the rule lands in /usr/lib/udev/rules.d, where udev
# reads it (not under lib/<multiarch>: udev looks only here).
set(RAVELIN_UDEV_RULES ${CMAKE_CURRENT_LIST_DIR}/60-ravelin.rules)
install(FILES ${RAVELIN_UDEV_RULES} DESTINATION lib/udev/rules.d)

# The desktop entry is checked where the validator is installed (desktop-file-utils).
if(RAVELIN_BUILD_TESTS)
  find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(DESKTOP_FILE_VALIDATE)
    add_test(NAME packaging.desktop_entry_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${RAVELIN_DESKTOP_FILE})
  endif()
  # The package as built from this tree, through lintian; a sanitizer build is not a
  # package anyone ships.
  # Without Qt none of the package's programs is built, so there is no package to check.
  if(NOT RAVELIN_SANITIZE AND TARGET ravelin)
    add_test(NAME packaging.lintian
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(packaging.lintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
  elseif(NOT RAVELIN_SANITIZE)
    add_test(NAME packaging.lintian COMMAND sh -c
             "echo 'no console in a build without Qt (RAVELIN_WITH_QT=OFF): no package, skipped'; exit 77")
    set_tests_properties(packaging.lintian PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  find_program(APPSTREAMCLI appstreamcli)
  if(APPSTREAMCLI)
    add_test(NAME packaging.metainfo_valid
             COMMAND ${APPSTREAMCLI} validate --no-net ${RAVELIN_METAINFO})
  else()
    add_test(NAME packaging.metainfo_valid COMMAND sh -c
             "echo 'appstreamcli is not installed (package appstream): skipped'; exit 77")
    set_tests_properties(packaging.metainfo_valid PROPERTIES SKIP_RETURN_CODE 77)
  endif()
  if(NOT RAVELIN_SANITIZE)
    add_test(NAME packaging.cpack_names_what_it_needs
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_cpack_needs.sh ${CMAKE_BINARY_DIR})
    set_tests_properties(packaging.cpack_names_what_it_needs PROPERTIES SKIP_RETURN_CODE 77
                         TIMEOUT 300)
  endif()
  # A package build makes the four programs it ships and no test tool.
  if(TARGET ravelin AND TARGET plcsim AND NOT WIN32)
    add_test(NAME packaging.package_build_makes_only_what_it_ships
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package_build.sh ${PROJECT_SOURCE_DIR}
                     ravelin ravelin-cli plcsim ravelin-bus)
    set_tests_properties(packaging.package_build_makes_only_what_it_ships PROPERTIES TIMEOUT 300)
  endif()
  add_test(NAME packaging.licence COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_licence.sh
                                           ${PROJECT_SOURCE_DIR})
  add_test(NAME packaging.doc_links
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_doc_links.sh ${CMAKE_BINARY_DIR})
  add_test(NAME packaging.udev_rule_only_tags_adapters
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_udev_rule.sh ${RAVELIN_UDEV_RULES})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake)
