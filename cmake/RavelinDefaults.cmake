# Warnings and sanitizers shared by every target of the project.
set(RAVELIN_WARNINGS -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion)
if(RAVELIN_WERROR)
  list(APPEND RAVELIN_WARNINGS -Werror)
endif()

if(RAVELIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(ravelin_defaults target)
  target_compile_options(${target} PRIVATE ${RAVELIN_WARNINGS})
endfunction()
