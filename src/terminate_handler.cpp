// The C++ run-time's handler for an exception that escapes every handler,
// replaced. It is linked into the program itself, not taken from a library,
// so that it is the one the run-time finds.
#include <cstdlib>

#if defined(__GLIBCXX__)
// What runs when an exception escapes every handler, which the one handler
// of the program never lets happen. The C++ library's own version names the
// exception's type with its demangler; in a static executable that
// demangler's tables are the largest part of the C++ run-time, relocated at
// every start only to serve a path that is never taken. This one stops the
// process as the library's does, without the name.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
  std::abort();
}
}  // namespace __gnu_cxx
#endif
