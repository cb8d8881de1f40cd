# Cross-build for Windows with Debian's MinGW-w64 toolchain, for the
# processor that the including toolchain file names in
# CMAKE_SYSTEM_PROCESSOR (i686 or x86_64). The -posix compilers carry the
# thread support that GoogleTest needs.
set(CMAKE_SYSTEM_NAME Windows)
set(VOK_MINGW_PREFIX ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_C_COMPILER ${VOK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VOK_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${VOK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
