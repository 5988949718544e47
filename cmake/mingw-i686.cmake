# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake: 32-bit Windows, tests under wine32.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QUILLET_MINGW_TRIPLET i686-w64-mingw32)
set(QUILLET_WINE_LOADER_DEFAULT /usr/lib/wine/wine)
set(QUILLET_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
