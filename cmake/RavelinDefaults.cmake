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

# Adds every subfolder of the calling folder that has a CMakeLists.txt, in name order:
# each is a group of its own.
macro(ravelin_add_subfolders)
  file(GLOB _ravelin_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _ravelin_children)
  foreach(_ravelin_child IN LISTS _ravelin_children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_ravelin_child}/CMakeLists.txt)
      add_subdirectory(${_ravelin_child})
    endif()
  endforeach()
endmacro()
