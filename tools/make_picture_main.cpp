// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help.

#include <filesystem>
#include <string>
#include <vector>

#include "app/console_output.h"
#include "model/files.h"
#include "tools/make_picture.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The arguments as they were typed, as UTF-8 (argv has them in the ANSI code page, where
  // a name such as "ábra ő.bmp" has lost its letters).
  (void)argc;
  (void)argv;
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(pelk::Utf8Of(std::filesystem::path(wide[i])));
    LocalFree(wide);
  }
  pelk::ShowStandardStreamsOnConsole();
  return pelk::MakePictureCommand(arguments);
#else
  return pelk::MakePictureCommand(std::vector<std::string>(argv + 1, argv + argc));
#endif
}
