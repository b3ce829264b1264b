# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the -posix
# compilers, whose C++ library has std::thread and std::mutex). Programs
# built for the target, such as the tests, run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Libraries and headers are the compiler's own: only programs are looked up
# on the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(MENDER_WINE NAMES wine wine64)
if(MENDER_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MENDER_WINE})
endif()
