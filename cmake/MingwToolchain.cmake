# The cross build for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, g++-mingw-w64-x86-64-posix): compilers, resource compiler,
# and where the target's libraries are found (MinGW's own and the SDL2 the
# build makes for it, see cmake/MingwSdl2.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZINS_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZINS_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZINS_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZINS_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${ZINS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
