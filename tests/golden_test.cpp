// The sample post-processors on the sample pictures, compared byte for byte with
// programs that were checked line by line when they were recorded. Set
// PELK_UPDATE_GOLDEN=1 to record them anew (and read the differences before committing).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/files.h"
#include "testing/run_program.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

const std::filesystem::path Source = PELK_SOURCE_DIR;

struct GoldenCase {
  const char* Golden;          // file in tests/golden/, also the program's name
  const char* PostProcessor;   // in examples/
  const char* Picture;         // in examples/
  std::vector<std::string> Options;  // further options of pelk-gen
};

const GoldenCase Cases[] = {
    {"logo.nc", "iso-numbered.pkp", "pelk-logo.bmp", {}},
    {"dots.gcode", "hobby.pkp", "dots.bmp", {"--join", "no", "--dwell", "on", "--free-text-1", "dots, 30 %"}},
    {"logo.tap", "program-number.pkp", "pelk-logo.bmp",
     {"--zero-point", "centre", "--direction", "alternating", "--row-repeat", "on", "--row-repeat-offset", "0.25",
      "--apply-shift", "on", "--shift", "0.1", "--machine", "white", "--pitch-y", "0.3"}},
    {"dots-upper-right.nc", "iso-numbered.pkp", "dots.bmp",
     {"--zero-point", "upper-right", "--direction", "right-to-left", "--pitch", "0.1", "--spindle", "M04", "--coolant",
      "M08"}},
};

// Runs pelk-gen on a case's picture (in `pictures`) and compares its program with the
// recorded one, or records it anew with PELK_UPDATE_GOLDEN.
void ExpectTheRecordedProgram(const GoldenCase& c, const std::filesystem::path& pictures) {
  SCOPED_TRACE(c.Golden);
  TempFolder folder;
  const std::filesystem::path program = folder.Path() / c.Golden;
  std::vector<std::string> arguments = {"--picture",  Utf8Of(pictures / c.Picture),
                                        "--post-processor", Utf8Of(Source / "examples" / c.PostProcessor),
                                        "--settings", Utf8Of(Source / "examples/job.init"),
                                        "--output", Utf8Of(program)};
  arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
  const ProgramResult run = RunProgram(PELK_GEN_PATH, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::filesystem::path golden = Source / "tests/golden" / c.Golden;
  if (std::getenv("PELK_UPDATE_GOLDEN") != nullptr) WriteBinaryFile(golden, ReadBinaryFile(program));
  EXPECT_TRUE(ReadBinaryFile(program) == ReadBinaryFile(golden)) << "differs from " << golden;
}

TEST(GoldenProgramTest, SamplesGiveTheRecordedPrograms) {
  for (const GoldenCase& c : Cases) ExpectTheRecordedProgram(c, Source / "examples");
}

// Pictures of the other formats, lossy ones among them, converted to their rasters: the
// Windows build decodes them with the same library versions, so its programs are these
// too, byte for byte. Left out where the decoders are not built.
TEST(PictureFormatsTest, EveryFormatGivesTheRecordedProgram) {
  const GoldenCase cases[] = {
      {"jpeg-floyd-steinberg.gcode", "hobby.pkp", "pillow-baseline.jpg", {"--halftone", "floyd-steinberg"}},
      {"jpeg-progressive-scaled.nc", "iso-numbered.pkp", "imagemagick-progressive.jpg",
       {"--width-mm", "15", "--halftone", "atkinson"}},
      {"png-scaled-floyd-steinberg.gcode", "hobby.pkp", "imagemagick-rgba.png",
       {"--width-mm", "12.5", "--halftone", "floyd-steinberg"}},
      {"png-rgba.tap", "program-number.pkp", "imagemagick-rgba.png", {"--threshold", "auto"}},
      {"webp-lossy.gcode", "hobby.pkp", "cwebp-lossy.webp", {"--halftone", "ordered"}},
      {"tiff-jpeg.nc", "iso-numbered.pkp", "tiffcp-jpeg.tif", {"--halftone", "floyd-steinberg"}},
      {"gif-interlaced.gcode", "hobby.pkp", "imagemagick-interlaced-transparent.gif", {}},
  };
  for (const GoldenCase& c : cases) ExpectTheRecordedProgram(c, Source / "tests/data/pictures");
}

}  // namespace
}  // namespace pelk
