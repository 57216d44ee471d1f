#pragma once
// The command line of pelk-make-picture: what it asks for, and the run of the program.

#include <string>
#include <string_view>
#include <vector>

#include "tools/picture_maker.h"

namespace pelk {

/// What a command line of pelk-make-picture asks for.
struct PictureRequest {
  PictureOptions Picture;
  std::string Output;  // the BMP file
  std::string Truth;   // --pbm: the plain PBM truth, empty when not asked for
  bool Help = false;   // --help: nothing else is checked
};

/// Reads the words after the program name. Throws std::invalid_argument with a
/// one-line message for an unknown, repeated or missing option or a bad value; the
/// picture is checked as PictureMaker checks it.
PictureRequest ParsePictureArguments(const std::vector<std::string>& args);
extern const std::string_view PictureUsage;  // the text of --help

/// Runs pelk-make-picture with the words after its name: writes the picture (and its
/// truth) and gives the exit status; messages go to stderr, --help to stdout.
int MakePictureCommand(const std::vector<std::string>& args);

}  // namespace pelk
