# Shared part of the two mingw-w64 toolchain files: Debian's cross compiler with POSIX
# threads, everything linked statically (libgcc, libstdc++, winpthreads, zlib), so a
# program needs no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QUILLET_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUILLET_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUILLET_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUILLET_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(ZLIB_USE_STATIC_LIBS ON)
# The programs run under Wine: CMakeLists.txt puts the loader behind a fresh prefix of the
# build folder (QUILLET_WINEARCH names the prefix's kind).
set(QUILLET_WINE_LOADER ${QUILLET_WINE_LOADER_DEFAULT} CACHE FILEPATH "Wine's loader for this architecture")
