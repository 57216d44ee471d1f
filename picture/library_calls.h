#pragma once
// The calls of a picture library, made through a table of the library's functions. Where
// the program opens libraries itself (Linux, when the build names the library's soname as
// PELK_<NAME>_SONAME), the library is opened the first time a picture of its format is
// read: loading libtiff, libwebp, libspng, libjpeg and giflib (and the codecs' libraries
// that libtiff brings in) at every start took about 0.8 ms of each run of pelk-gen, most
// of a small job's start. Elsewhere (the static Windows build) the table holds the linked
// functions.
//
// A decoder lists its calls and declares its table:
//
//   #define PELK_TIFF_CALLS(CALL) CALL(TIFFClose) CALL(TIFFGetField) ...
//   PELK_LIBRARY_CALLS(TiffCalls, Tiff, PELK_TIFF_SONAME, PELK_TIFF_CALLS)
//
// and calls Tiff().TIFFClose(tif): Tiff() opens the library once and throws
// std::runtime_error, naming the library, when it cannot be opened or lacks a call.

namespace pelk::picture {

/// The library of that soname, opened once and kept open; throws when it cannot be.
void* OpenLibrary(const char* soname);
/// The address of the library's function `name`; throws when it has none.
void* LibraryCall(void* library, const char* soname, const char* name);

}  // namespace pelk::picture

#define PELK_LIBRARY_MEMBER(name) decltype(&::name) name;
#define PELK_LIBRARY_FOUND(name) \
  calls.name = reinterpret_cast<decltype(&::name)>(::pelk::picture::LibraryCall(library, soname, #name));
#define PELK_LIBRARY_LINKED(name) calls.name = &::name;

#define PELK_LIBRARY_CALLS_OPENED(Table, accessor, soname_text, LIST) \
  struct Table {                                                      \
    LIST(PELK_LIBRARY_MEMBER)                                         \
  };                                                                  \
  inline const Table& accessor() {                                    \
    static const Table table = [] {                                   \
      const char* const soname = soname_text;                         \
      void* const library = ::pelk::picture::OpenLibrary(soname);     \
      Table calls{};                                                  \
      LIST(PELK_LIBRARY_FOUND)                                        \
      return calls;                                                   \
    }();                                                              \
    return table;                                                     \
  }

#define PELK_LIBRARY_CALLS_LINKED(Table, accessor, LIST) \
  struct Table {                                         \
    LIST(PELK_LIBRARY_MEMBER)                            \
  };                                                     \
  inline const Table& accessor() {                       \
    static const Table table = [] {                      \
      Table calls{};                                     \
      LIST(PELK_LIBRARY_LINKED)                          \
      return calls;                                      \
    }();                                                 \
    return table;                                        \
  }
