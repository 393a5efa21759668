# Cross build for 32-bit Windows with Debian's MinGW-w64 toolchain.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The C++ runtime stays a DLL of its own (libstdc++-6.dll, libgcc_s_dw2-1.dll,
# libwinpthread-1.dll), shared by kacommon.dll and the programs using it:
# with a copy of the runtime in each module, std::cout in the DLL would be
# another object than std::cout in the program.
find_program(KACOMMON_WINE wine)
if(KACOMMON_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KACOMMON_WINE})
endif()
