/*
 * Opens a shared library by its soname and looks up functions in it, turning each failure into a
 * std::runtime_error that names the library; outside Linux both calls throw.
 */
#include "picture/library_calls.h"

#include <stdexcept>
#include <string>

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace pelk::picture {

void* OpenLibrary(const char* soname) {
#if defined(__linux__)
  // Its own symbols first, and none of them for libraries opened after it.
  if (void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
  // Read once and kept, because dlerror() clears its message as it returns it; a null must not
  // reach std::string.
  const char* why = dlerror();
  throw std::runtime_error(std::string("the picture library ") + soname + " cannot be opened" +
                           (why ? std::string(": ") + why : std::string()));
#else
  throw std::runtime_error(std::string("the picture library ") + soname + " cannot be opened here");
#endif
}

void* LibraryCall(void* library, const char* soname, const char* name) {
#if defined(__linux__)
  if (void* call = dlsym(library, name)) return call;
#else
  (void)library;
#endif
  throw std::runtime_error(std::string("the picture library ") + soname + " has no " + name);
}

}  // namespace pelk::picture
