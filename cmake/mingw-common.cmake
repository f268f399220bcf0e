# mingw-common.cmake: the cross-compiler settings both MinGW-w64 toolchains share; set QV_MINGW_TRIPLE and QV_WINE_ARCH first.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model: GoogleTest needs std::mutex, which GCC 12 has only
# there.  The module uses no threads and comes out the same with either
# model (the same code and imports; only the link time stamps differ).
set(CMAKE_C_COMPILER ${QV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs and test modules carry their C and C++ runtimes, so Wine (or a
# server) needs no MinGW DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# CTest, and GoogleTest's test listing, run the programs under Wine in a
# prefix of this build's own (wine64 for x86-64, the 32-bit wine for x86).
get_filename_component(QV_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${QV_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wine ${QV_WINE_ARCH})
