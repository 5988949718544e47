# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake: 64-bit Windows, tests under wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUILLET_MINGW_TRIPLET x86_64-w64-mingw32)
set(QUILLET_WINE_LOADER_DEFAULT /usr/lib/wine/wine64)
set(QUILLET_WINEARCH win64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
