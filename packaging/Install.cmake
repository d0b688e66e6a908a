# Install rules and the Debian package: the console, ravelin-cli and the simulated device in
# bin/ with their manual pages, the desktop entry and the icon in the hicolor theme, so the
# console shows in the desktop menu.
# Included at the end of the root CMakeLists.txt.
include(GNUInstallDirs)
set(RAVELIN_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ravelin)

if(TARGET Ravelin)
  install(TARGETS Ravelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET ravelin-cli)
  install(TARGETS ravelin-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
# A name of its own beside the console's: "plcsim" alone is too generic for /usr/bin.
if(TARGET plcsim)
  install(PROGRAMS $<TARGET_FILE:plcsim> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ravelin-plcsim)
  install(FILES ${PROJECT_SOURCE_DIR}/tools/plcsim/README.md
          DESTINATION ${RAVELIN_DOC_DIR} RENAME plcsim.md)
endif()

set(RAVELIN_DESKTOP_FILE ${CMAKE_CURRENT_LIST_DIR}/ravelin.desktop)
install(FILES ${RAVELIN_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/ravelin-16.png DESTINATION ${icons}/16x16/apps RENAME ravelin.png)
install(FILES ${PROJECT_SOURCE_DIR}/res/icons/ravelin-32.png DESTINATION ${icons}/32x32/apps RENAME ravelin.png)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/ravelin.svg DESTINATION ${icons}/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${RAVELIN_DOC_DIR})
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
  add_test(NAME packaging.udev_rule_only_tags_adapters
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_udev_rule.sh ${RAVELIN_UDEV_RULES})
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CPackConfig.cmake)
