# Cross-building for 32-bit Windows with MinGW-w64 (i686), the compiler's
# POSIX-threads variant: GoogleTest needs std::mutex, which the default
# win32-threads variant of Debian's GCC 12 lacks. Used only for the test
# programs that link GoogleTest; velmora.exe keeps the default variant.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
