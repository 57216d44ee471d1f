// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help.

#include <string>
#include <vector>

#include "tools/make_picture.h"

int main(int argc, char** argv) { return pelk::MakePictureCommand(std::vector<std::string>(argv + 1, argv + argc)); }
