# Cross-building for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread and
# std::mutex), against the libraries scripts/cross/windows.sh builds into one prefix: the prefix
# named by BUZZ_WINDOWS_PREFIX in the environment, else the one in the machine's cache folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(buzz_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${buzz_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${buzz_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${buzz_mingw}-windres)
set(CMAKE_AR ${buzz_mingw}-gcc-ar-posix)
set(CMAKE_RANLIB ${buzz_mingw}-gcc-ranlib-posix)

if(DEFINED ENV{BUZZ_WINDOWS_PREFIX} AND NOT "$ENV{BUZZ_WINDOWS_PREFIX}" STREQUAL "")
  set(BUZZ_WINDOWS_PREFIX "$ENV{BUZZ_WINDOWS_PREFIX}")
else()
  # Where scripts/cross/windows.sh builds them: the machine's cache folder.
  if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
    set(BUZZ_WINDOWS_PREFIX "$ENV{XDG_CACHE_HOME}/buzzabout/cross/windows/prefix")
  else()
    set(BUZZ_WINDOWS_PREFIX "$ENV{HOME}/.cache/buzzabout/cross/windows/prefix")
  endif()
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${buzz_mingw} ${BUZZ_WINDOWS_PREFIX})
set(CMAKE_PREFIX_PATH ${BUZZ_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the prefix's .pc files and nothing of the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${BUZZ_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The compiler's own run-time (libgcc, libstdc++, winpthread) goes inside each program and DLL,
# so that what ships is the programs, the SDL DLLs and nothing of the compiler.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic -lwinpthread -Wl,-Bdynamic")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,-Bstatic -lwinpthread -Wl,-Bdynamic")

set(CMAKE_CROSSCOMPILING_EMULATOR wine)
