# Warnings, sanitizers and include paths, set per target by ravelin_defaults.
set(RAVELIN_WARNINGS -Wall -Wextra -Wpedantic -Wswitch-enum -Wshadow -Wconversion -Wno-sign-conversion)
# GCC 12's -Wrestrict fires inside libstdc++ on "literal" + std::string at -O2 and above
# (GCC bug 105329): a false alarm that would stop a warnings-as-errors Release build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND RAVELIN_WARNINGS -Wno-restrict)
endif()
if(RAVELIN_WERROR)
  list(APPEND RAVELIN_WARNINGS -Werror)
endif()
set(RAVELIN_SANITIZE_COMPILE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
set(RAVELIN_SANITIZE_LINK -fsanitize=address,undefined)

# A target reaches its own folder's headers as "<folder>/name.h", and another folder's only
# through a target it links: each folder gets an include root of its own, holding nothing but
# a link to that folder, so a missing target_link_libraries fails to compile.
function(ravelin_own_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" key ${folder})
  set(root ${PROJECT_BINARY_DIR}/headers/${key})
  if(NOT IS_SYMLINK ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(ravelin_defaults target)
  target_compile_options(${target} PRIVATE ${RAVELIN_WARNINGS})
  if(RAVELIN_SANITIZE)
    target_compile_options(${target} PRIVATE ${RAVELIN_SANITIZE_COMPILE})
    # Public: whatever links a sanitized library links the runtime too.
    target_link_options(${target} PUBLIC ${RAVELIN_SANITIZE_LINK})
  endif()
  ravelin_own_headers(${target})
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
