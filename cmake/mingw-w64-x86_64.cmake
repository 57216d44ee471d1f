# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix: the
# POSIX thread model, which std::thread needs). Tests run under Wine when it is there:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# scripts/windows does all of it, GoogleTest for MinGW included.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PELK_MINGW_PREFIX}-windres)

# Libraries and packages for Windows only: the MinGW sysroot, the picture libraries built
# for Windows (PELK_MINGW_LIBRARIES: scripts/windows-libraries makes them) and the prefixes
# given in CMAKE_PREFIX_PATH (GoogleTest built for MinGW); programs from the build machine.
set(PELK_MINGW_LIBRARIES "" CACHE PATH "A folder of libraries built for Windows, searched like the MinGW sysroot")
set(CMAKE_FIND_ROOT_PATH ${PELK_MINGW_LIBRARIES} /usr/${PELK_MINGW_PREFIX})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PELK_MINGW_LIBRARIES)   # the checks read this file too
# pkg-config reads the files of the Windows libraries, never those of the build machine.
if(PELK_MINGW_LIBRARIES)
  set(ENV{PKG_CONFIG_LIBDIR} ${PELK_MINGW_LIBRARIES}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /usr/${PELK_MINGW_PREFIX}/lib/pkgconfig)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# The programs run on the build machine under Wine: test discovery and CTest use it.
# WINEPREFIX names the Wine prefix (scripts/windows makes its own); no display is needed.
find_program(PELK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(PELK_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(PELK_WINE_PREFIX "$ENV{WINEPREFIX}" CACHE PATH "The Wine prefix the tests run in (empty: Wine's default)")
  if(PELK_WINE_PREFIX)
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${PELK_WINE_PREFIX} WINEDEBUG=-all ${PELK_WINE})
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all ${PELK_WINE})
  endif()
endif()
