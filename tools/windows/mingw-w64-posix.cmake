# Cross-compiling for 64-bit Windows with Debian's MinGW-w64. Qt 6 needs the
# compilers of the posix thread model (std::thread, std::mutex); Debian's
# default x86_64-w64-mingw32-g++ is of the win32 model, so the -posix ones
# are named here rather than changing the machine's alternatives.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORTAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORTAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORTAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORTAN_MINGW_TRIPLET}-windres)

# Libraries and headers from the MinGW tree (and the prefixes added to this
# list, Qt's among them), programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${ORTAN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
