# Read by cpack before each package it makes: what the DEB generator needs from the machine,
# said before CPackDeb's own "Problem compressing the directory".
if(CPACK_GENERATOR STREQUAL "DEB")
  cmake_policy(SET CMP0109 NEW) # a program must be executable, as CPackDeb needs it
  find_program(RAVELIN_FILE_PROGRAM file)
  if(NOT RAVELIN_FILE_PROGRAM)
    message(FATAL_ERROR "cpack -G DEB needs the program file (Debian package file), which "
                        "finds the libraries the programs use: sudo apt-get install file "
                        "(scripts/deps.sh installs it)")
  endif()
endif()
