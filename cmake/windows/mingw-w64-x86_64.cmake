# Cross-compiling for 64-bit Windows with MinGW-w64: the POSIX threads
# variant, whose C++ library has the std::mutex that GoogleTest needs. The
# compilers are found on PATH. Test programs run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
