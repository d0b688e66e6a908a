# Cross-compiles for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# Usage: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DRAVELIN_WITH_QT=OFF ...
# The programs are linked statically, so that they need no DLL beside the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAVELIN_MINGW_TRIPLE x86_64-w64-mingw32)
# The POSIX-threads variant: std::thread and std::mutex need it.
find_program(CMAKE_CXX_COMPILER NAMES ${RAVELIN_MINGW_TRIPLE}-g++-posix ${RAVELIN_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${RAVELIN_MINGW_TRIPLE}-windres)
find_program(CMAKE_AR NAMES ${RAVELIN_MINGW_TRIPLE}-gcc-ar-posix ${RAVELIN_MINGW_TRIPLE}-ar)
find_program(CMAKE_RANLIB NAMES ${RAVELIN_MINGW_TRIPLE}-gcc-ranlib-posix
             ${RAVELIN_MINGW_TRIPLE}-ranlib)

set(CMAKE_FIND_ROOT_PATH /usr/${RAVELIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libstdc++, libgcc and winpthread inside the .exe: it imports system DLLs only.
# No link time in the PE header: the same tree gives the same program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
# GCC 12 sees std::string's inlined copies at -O2 as overlapping (GCC bug 105329); the Linux
# build with the same compiler does not inline them this way.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
# A release program without its symbols: half the size.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
