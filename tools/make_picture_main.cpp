// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help.

#include "app/console_output.h"
#include "tools/make_picture.h"

int main(int argc, char** argv) {
  // The names as they were typed (on Windows from the wide command line), UTF-8 inside.
  const auto arguments = pelk::ProgramArguments(argc, argv);
  pelk::ShowStandardStreamsOnConsole();
  return pelk::MakePictureCommand(arguments);
}
