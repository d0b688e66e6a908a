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

# A target reaches its own headers as "<folder>/name.h", and any other target's only by
# linking it: each target gets an include root of its own, holding links to exactly the
# headers in its sources, so a missing target_link_libraries fails at the #include, also
# between two targets of one folder. The links are made at the end of the folder's
# CMakeLists.txt, so that sources added after ravelin_defaults are seen too.
function(ravelin_own_headers target)
  set(root ${PROJECT_BINARY_DIR}/target_headers/${target})
  file(MAKE_DIRECTORY ${root})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _ravelin_link_headers [[${target}]] [[${root}]])")
endfunction()

# Links root/<folder>/<name> to each header of the target's sources under the source tree
# and removes the links of headers it no longer lists.
function(_ravelin_link_headers target root)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(wanted "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(h|hpp)$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE header)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${header} NORMALIZE in_tree)
    if(NOT in_tree)
      continue() # generated: reached through its own include directory
    endif()
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
    list(APPEND wanted ${root}/${name})
    # A link of an earlier build may lead to another header by this name (one since moved).
    if(IS_SYMLINK ${root}/${name})
      file(READ_SYMLINK ${root}/${name} target)
      if(NOT target STREQUAL header)
        file(REMOVE ${root}/${name})
      endif()
    endif()
    if(NOT IS_SYMLINK ${root}/${name})
      get_filename_component(parent ${root}/${name} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${header} ${root}/${name} SYMBOLIC)
    endif()
  endforeach()
  file(GLOB_RECURSE present LIST_DIRECTORIES false ${root}/*)
  foreach(link IN LISTS present)
    if(NOT link IN_LIST wanted)
      file(REMOVE ${link})
    endif()
  endforeach()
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

# A check of the Windows build: MinGW-w64 compiles it and wine runs it, so none of this
# build's own code runs in it, and a sanitizer build (RAVELIN_SANITIZE) leaves it out: the
# sanitizers instrument nothing it runs. Label "windows" (ctest -L windows, -LE windows);
# exit code 77 is a skip. scripts.windows_labels finds a wine or MinGW check added otherwise.
# ravelin_add_windows_test(<name> COMMAND <command>... [PROPERTIES <property> <value>...])
function(ravelin_add_windows_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "COMMAND;PROPERTIES")
  if(RAVELIN_SANITIZE)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${arg_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS windows SKIP_RETURN_CODE 77 ${arg_PROPERTIES})
endfunction()

# Registers a GoogleTest program's cases with ctest by name only: a parameterised case is
# Suite.Test/<row name>, without GoogleTest's "  # GetParam() = ..." (NO_PRETTY_VALUES), which
# for a row without a printer is its bytes, addresses among them, new at every build. Every
# other argument goes to gtest_discover_tests as it stands. scripts.test_names keeps to it.
# ravelin_discover_tests(<target> [<gtest_discover_tests arguments>...])
function(ravelin_discover_tests target)
  gtest_discover_tests(${target} NO_PRETTY_VALUES ${ARGN})
endfunction()
