# The manual pages of the installed executables, written in docs/man and installed
# compressed (gzip -n: the same bytes on every build) under share/man/man1.
set(RAVELIN_MAN_PAGES ravelin.1 ravelin-cli.1 ravelin-plcsim.1 ravelin-bus.1)
set(RAVELIN_MAN_DIR ${PROJECT_SOURCE_DIR}/docs/man)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed_pages)
foreach(page IN LISTS RAVELIN_MAN_PAGES)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${out}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
                     COMMAND ${GZIP_PROGRAM} -9 -n -c ${RAVELIN_MAN_DIR}/${page} > ${out}
                     DEPENDS ${RAVELIN_MAN_DIR}/${page} VERBATIM)
  list(APPEND compressed_pages ${out})
endforeach()
add_custom_target(ravelin_man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(RAVELIN_BUILD_TESTS AND TARGET ravelin-cli)
  find_program(MAN_PROGRAM man)
  if(MAN_PROGRAM)
    set(console)
    if(TARGET ravelin AND NOT WIN32) # its --help, beside the page of its options
      set(console $<TARGET_FILE:ravelin>)
    endif()
    add_test(NAME packaging.man_pages_render_and_name_every_cli_word
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_man_pages.sh ${RAVELIN_MAN_DIR}
                     $<TARGET_FILE:ravelin-cli> ${console})
  endif()
endif()
