# toolchain-mingw-i686.cmake: Windows 32-bit x86 DLLs and programs with Debian's MinGW-w64 cross compilers.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QV_MINGW_TRIPLE i686-w64-mingw32)
set(QV_WINE_ARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
