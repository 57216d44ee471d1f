// Pictures cut short, lying about their layout or far from what the reader expects,
// through a whole run: each gives its defined program (with the warning where the bit
// count is not 1) or is refused with a clear message, and leaves no file behind; a
// picture that ends before the pixels of its last row is refused whole, never machined in
// part. Both scan
// paths are run. The suite also runs under AddressSanitizer and Valgrind, which catch any
// read beyond the row buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "generation/generation_run.h"
#include "job/job.h"
#include "halftone/raster_conversion.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/parameter_set.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/sample_texts.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

// One line per move, "xa,ya", between a start and a finish line.
constexpr const char* MovesBetweenLines =
    "{format\r\n[ext]txt\r\n}\r\n{header\r\nstart\r\n}\r\n{moving\r\n[xa],[ya]\r\n}\r\n{pgmend\r\nfinish\r\n}\r\n";

std::string Program(std::initializer_list<const char*> moves) {
  std::string program = "start\r\n";
  for (const char* move : moves) program += std::string(move) + "\r\n";
  return program + "finish\r\n";
}

struct Outcome {
  std::string Program;  // empty when the run wrote none
  std::string Error;    // the message of a refused or unreadable picture
  std::vector<std::string> Warnings;
  std::vector<std::string> Files;  // what the folder holds afterwards
};

class HostilePictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSingleInstances();
    Folder.Enter();
  }

  Outcome Run(const std::string& pictureBytes, ScanPath path) {
    WriteBinaryFile("picture.bmp", pictureBytes);
    return RunOn("picture.bmp", path);
  }

  Outcome RunOn(const std::string& picture, ScanPath path) {
    ResetSingleInstances();
    Texts = SampleEnglishTexts();  // the messages in their English wording
    Outcome outcome;
    Job job;
    LoadPostProcessorText(MovesBetweenLines, "moves.pkp", job.PostProcessor);
    job.PicturePath = picture;
    job.Parameters = DefaultParameters();
    job.Output = "part";
    RunContext run = PrepareJob(job);
    RunOptions options;
    options.Path = path;
    options.TimeTravel = false;
    RunCallbacks callbacks;
    callbacks.Warning = [&](const std::string& text) { outcome.Warnings.push_back(text); };
    callbacks.AccessBlocked = [&](const std::string& text, const std::string&) { outcome.Error = text; };
    try {
      if (RunPreparedJob(job, run, options, callbacks).Written) outcome.Program = ReadWholeFile("part.txt");
    } catch (const RefusedFileError& e) {
      outcome.Error = e.what();
    } catch (const InOutError& e) {
      outcome.Error = e.what();
    }
    for (const auto& entry : std::filesystem::directory_iterator(".")) outcome.Files.push_back(entry.path().filename().string());
    std::sort(outcome.Files.begin(), outcome.Files.end());
    std::filesystem::remove("part.txt");
    return outcome;
  }

  TempFolder Folder;
};

// The common picture: the top row machines columns 0 and 3, the bottom row columns 1 and 2
// as one stroke ('0' is black with the default palette). Headers and palette end at 62,
// each row takes 4 bytes: 70 bytes in all.
const std::vector<std::string> TwoRows = {"0110", "1001"};
const std::string TwoRowsProgram = Program({"0.5,0", "0,0.5", "1.5,0.5"});
const std::string NoMoves = Program({});

// Rows of 40 pixels, 8 bytes each: the bottom row all black, the top row all white.
const std::vector<std::string> WideRows = {std::string(40, '1'), std::string(40, '0')};

std::string Row(std::int32_t width, std::initializer_list<std::int32_t> black) {
  std::string row(static_cast<std::size_t>(width), '1');
  for (std::int32_t x : black) row[static_cast<std::size_t>(x)] = '0';
  return row;
}

struct Case {
  const char* Name;
  std::vector<std::string> Rows;
  std::function<void(BmpSpec&)> Change;
  std::string Program;  // the program written, or empty when the picture is refused
  std::string Error;    // the message, when it is refused
  bool Warns = false;   // the bit count is not 1
};

TEST_F(HostilePictureTest, EachGivesItsDefinedProgramOrAClearMessage) {
  const auto cut = [](std::size_t size) { return [size](BmpSpec& s) { s.TruncateTo = size; }; };
  const auto offset = [](std::uint32_t at) { return [at](BmpSpec& s) { s.PixelOffset = at; }; };
  const auto width = [](std::int32_t w) { return [w](BmpSpec& s) { s.Width = w; }; };
  const auto height = [](std::int32_t h) { return [h](BmpSpec& s) { s.Height = h; }; };
  const auto bits = [](std::uint16_t count) { return [count](BmpSpec& s) { s.BitCount = count; }; };
  const auto keep = [](BmpSpec&) {};
  const std::string shorter = "'picture.bmp' is shorter than its headers";
  const auto inside = [](int at) { return "'picture.bmp' has its pixel data at offset " + std::to_string(at) + ", inside its headers"; };
  const auto past = [](long long at) {
    return "'picture.bmp' has its pixel data at offset " + std::to_string(at) + ", past the end of the file";
  };
  const auto rowsOf = [](long long held, long long height) {
    return "'picture.bmp' ends after " + std::to_string(held) + " of " + std::to_string(height) + " rows";
  };
  const std::string notOneBit = SampleEnglishTexts().MsgNotOneBit;

  const std::vector<Case> cases = {
      {"the common picture", TwoRows, keep, TwoRowsProgram, ""},
      // Cut in the headers.
      {"empty", TwoRows, cut(0), "", "'picture.bmp' is not a BMP picture"},
      {"one byte", TwoRows, cut(1), "", "'picture.bmp' is not a BMP picture"},
      {"only the signature", TwoRows, cut(2), "", shorter},
      {"cut in the file header", TwoRows, cut(10), "", shorter},
      {"only the file header", TwoRows, cut(14), "", shorter},
      {"cut in the information header", TwoRows, cut(30), "", shorter},
      {"one byte short of the information header", TwoRows, cut(53), "", shorter},
      {"core header cut", TwoRows, [](BmpSpec& s) { s.InfoHeaderSize = 12; s.TruncateTo = 20; }, "", shorter},
      // Cut in the palette: the pixel data would begin past the end.
      {"no palette", TwoRows, cut(54), "", past(62)},
      {"cut in the first entry", TwoRows, cut(56), "", past(62)},
      {"cut in the second entry", TwoRows, cut(61), "", past(62)},
      {"core header cut in the palette", TwoRows, [](BmpSpec& s) { s.InfoHeaderSize = 12; s.TruncateTo = 30; }, "", past(32)},
      {"the palette and no rows", TwoRows, cut(62), "", rowsOf(0, 2)},
      // Cut in the rows: refused unless only the last row's padding is missing.
      {"the first row cut short", WideRows, cut(62 + 2), "", rowsOf(0, 2)},
      {"cut after the first row", WideRows, cut(62 + 8), "", rowsOf(1, 2)},
      {"cut in the pixels of the last row", WideRows, cut(62 + 8 + 2), "", rowsOf(1, 2)},
      {"cut in a middle row", {Row(40, {}), Row(40, {}), Row(40, {})}, cut(62 + 8 + 7), "", rowsOf(1, 3)},
      {"the last row without its padding", WideRows, cut(62 + 8 + 5), Program({"0,0"}), ""},
      {"top-down, the last row without its padding", WideRows,
       [](BmpSpec& s) { s.Height = -2; s.TruncateTo = 62 + 8 + 5; }, Program({"0,0"}), ""},
      // Pixel-data offsets.
      {"pixel data at offset 0", TwoRows, offset(0), "", inside(0)},
      {"pixel data below 32", TwoRows, offset(31), "", inside(31)},
      {"pixel data in the middle of the header", TwoRows, offset(40), "", inside(40)},
      {"pixel data inside the palette", TwoRows, offset(58), "", inside(58)},
      {"core header, pixel data inside its palette", TwoRows,
       [](BmpSpec& s) { s.InfoHeaderSize = 12; s.PixelOffset = 30; }, "", inside(30)},
      {"pixel data at the end of the file", TwoRows, offset(70), "", rowsOf(0, 2)},
      {"pixel data just past the end", TwoRows, offset(71), "", past(71)},
      {"pixel data far past the end", TwoRows, offset(UINT32_MAX), "", past(UINT32_MAX)},
      {"pixel data after a gap", TwoRows, [](BmpSpec& s) { s.GapBeforeRows = 16; }, TwoRowsProgram, ""},
      // Begins at the second stored row: one row is left of two.
      {"pixel data pointing into the rows", TwoRows, offset(66), "", rowsOf(1, 2)},
      // Widths.
      {"width 0", TwoRows, width(0), "", "'picture.bmp' has a width of 0 pixels"},
      {"width -1", TwoRows, width(-1), "", "'picture.bmp' has a width of -1 pixels"},
      {"width 65535", {Row(65535, {0, 65534})}, keep, Program({"0,0", "32767,0"}), ""},
      {"width 65536", {Row(65536, {0})}, keep, "",
       "'picture.bmp' is 65536 pixels wide; at most 65535 pixels can be machined"},
      {"width 2^31 - 1 with a short row", {"0"}, width(INT32_MAX), "", "'picture.bmp' ends after 0 of 1 rows"},
      {"width 2^31 - 1, top-down", {"0"}, [](BmpSpec& s) { s.Width = INT32_MAX; s.Height = -1; }, "",
       "'picture.bmp' ends after 0 of 1 rows"},
      {"core header, width 65535", {Row(65535, {65534})}, [](BmpSpec& s) { s.InfoHeaderSize = 12; },
       Program({"32767,0"}), ""},
      // Heights.
      {"height 0", TwoRows, height(0), NoMoves, ""},
      {"top-down", TwoRows, height(-2), TwoRowsProgram, ""},
      {"top-down with a row missing", TwoRows, height(-3), "", rowsOf(2, 3)},
      {"top-down cut in its last row", WideRows, [](BmpSpec& s) { s.Height = -2; s.TruncateTo = 62 + 8 + 4; }, "",
       rowsOf(1, 2)},
      {"height -2^31", TwoRows, height(INT32_MIN), "", "'picture.bmp' has a height of -2147483648 pixels"},
      {"far more rows than the file holds", TwoRows, height(1000000), "", rowsOf(2, 1000000)},
      {"height 2^31 - 1", TwoRows, height(INT32_MAX), "", rowsOf(2, INT32_MAX)},
      {"core header, height 65535", TwoRows, [](BmpSpec& s) { s.InfoHeaderSize = 12; s.Height = 65535; }, "",
       rowsOf(2, 65535)},
      {"a colour profile after the rows", TwoRows, [](BmpSpec& s) { s.Extra = std::string(100, '\0'); },
       TwoRowsProgram, ""},
      // Bit counts other than 1: the warning, then the rows are read as one-bit rows.
      {"4 bits", TwoRows, bits(4), TwoRowsProgram, "", true},
      {"8 bits, colour count 0", TwoRows, [](BmpSpec& s) { s.BitCount = 8; s.ColorsUsed = 0; }, TwoRowsProgram, "",
       true},
      // No colour table above 8 bits: both entries count as white, no black pixel.
      {"24 bits without a colour table", TwoRows,
       [](BmpSpec& s) { s.BitCount = 24; s.ColorsUsed = 0; s.Palette.clear(); }, NoMoves, "", true},
      {"24 bits with a colour table", TwoRows, bits(24), TwoRowsProgram, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BmpSpec layout = OneBitBmp(c.Rows);
    c.Change(layout);
    const std::string bytes = BuildBmp(layout);
    for (ScanPath path : {ScanPath::Fast, ScanPath::Straightforward}) {
      SCOPED_TRACE(path == ScanPath::Fast ? "fast" : "straightforward");
      const Outcome outcome = Run(bytes, path);
      EXPECT_EQ(outcome.Error, c.Error);
      EXPECT_EQ(outcome.Program, c.Program);
      EXPECT_EQ(outcome.Warnings, c.Warns ? std::vector<std::string>{notOneBit} : std::vector<std::string>{});
      // A refused picture leaves no program and no temporary file.
      const std::vector<std::string> files = c.Error.empty() ? std::vector<std::string>{"part.txt", "picture.bmp"}
                                                             : std::vector<std::string>{"picture.bmp"};
      EXPECT_EQ(outcome.Files, files);
    }
  }
}

TEST_F(HostilePictureTest, AFolderInPlaceOfThePictureIsAReadError) {
  std::filesystem::create_directory("picture.bmp");
  for (ScanPath path : {ScanPath::Fast, ScanPath::Straightforward}) {
    const Outcome outcome = RunOn("picture.bmp", path);
    EXPECT_EQ(outcome.Error, "Cannot read file \"picture.bmp\".");
    EXPECT_EQ(outcome.Program, "");
    EXPECT_EQ(outcome.Files, std::vector<std::string>{"picture.bmp"});
  }
}

// Pictures of every format, whole and damaged, through the conversion to the raster
// (decoding, scaling, halftoning, writing): each becomes a raster of the chosen size or is
// refused with a message that names it, and no raster is left behind.
TEST(HostileConversionTest, EachBecomesItsRasterOrIsRefusedByName) {
  TempFolder folder;
  folder.Enter();
  struct Damage {
    const char* Name;
    std::function<std::string(std::string)> Apply;
  };
  const std::vector<Damage> damages = {
      {"whole", [](std::string bytes) { return bytes; }},
      {"cut to a quarter", [](std::string bytes) { return bytes.substr(0, bytes.size() / 4); }},
      {"cut to a half", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }},
      {"cut by its last byte", [](std::string bytes) { return bytes.substr(0, bytes.size() - 1); }},
      {"a byte of its middle changed", [](std::string bytes) {
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5a);
         return bytes;
       }},
      {"its header's bytes changed", [](std::string bytes) {
         for (std::size_t i = 12; i < std::min<std::size_t>(bytes.size(), 40); i += 3) bytes[i] = '\xff';
         return bytes;
       }},
  };
  int converted = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(PELK_SOURCE_DIR) + "/tests/data/pictures")) {
    const std::string name = entry.path().filename().string();
    if (name.find(".truth.") != std::string::npos || name == "make-fixtures") continue;
    const std::string bytes = ReadWholeFile(entry.path().string());
    for (const Damage& damage : damages) {
      for (std::uint32_t size : {0u, 17u}) {
        SCOPED_TRACE(name + ", " + damage.Name + ", size " + std::to_string(size));
        WriteBinaryFile("picture", damage.Apply(bytes));
        RasterChoice choice;
        choice.Method = size ? HalftoneMethod::FloydSteinberg : HalftoneMethod::Threshold;
        choice.AutoLevel = size == 0;
        choice.Width = size;
        choice.Height = size;
        // Limits that keep a header made to claim a huge picture quick to refuse.
        PictureLimits limits;
        limits.MaxPixels = 1 << 22;
        const PictureOpener open = [&limits] { return OpenPictureSource("picture", limits); };
        try {
          WriteConvertedRaster("raster.bmp", open, choice, "picture");
        } catch (const RefusedFileError& e) {
          EXPECT_NE(std::string(e.what()).find("picture"), std::string::npos) << e.what();
          EXPECT_FALSE(std::filesystem::exists("raster.bmp"));
          continue;
        } catch (const InOutError& e) {
          EXPECT_NE(std::string(e.what()).find("picture"), std::string::npos) << e.what();
          EXPECT_FALSE(std::filesystem::exists("raster.bmp"));
          continue;
        }
        std::ifstream raster("raster.bmp", std::ios::binary);
        const BitmapHeaderInfo header = ReadBitmapHeader(raster, "raster.bmp");
        const std::unique_ptr<PictureSource> picture = open();
        EXPECT_EQ(header.BitCount, 1);
        EXPECT_EQ(static_cast<std::uint32_t>(header.Width), size ? size : picture->Width());
        EXPECT_EQ(static_cast<std::uint32_t>(header.Height), size ? size : picture->Height());
        raster.close();
        std::filesystem::remove("raster.bmp");
        ++converted;
      }
    }
  }
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace pelk
