// The batch program as a user runs it: files in, one program file or one clear error out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>

#include "app/version.h"
#include "bitmap/bitmap_reader.h"
#include "model/parameter_set.h"
#include "settings/settings_record.h"
#include "testing/bmp_builder.h"
#include "testing/run_program.h"
#include "testing/temp_folder.h"

#if defined(__linux__)
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pelk {
namespace {

constexpr const char* IsoPostProcessor =
    "{format\r\n[ext]nc\r\n[seq]N|10|10|\r\n}\r\n"
    "{header\r\n%\r\n([pname] [bmpfile])\r\n[n] T[tnum]\r\n}\r\n"
    "{moving\r\n[n] G0 X[xa] Y[ya]\r\n[n] G1 Z[zd]\r\n[n] G0 Z[za]\r\n}\r\n"
    "{pgmend\r\n[n] M30\r\n%\r\n}\r\n";

using Result = ProgramResult;

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

class PelkGenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder.Enter();
    WriteBinaryFile("logo.bmp", BuildBmp(OneBitBmp({"1001", "0110"})));
    WriteBinaryFile("iso.pkp", IsoPostProcessor);
  }

  // With the fixed English lines that these tests read; Said() runs it as a user does.
  Result Gen(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), {"--messages", "c"});
    return RunProgram(PELK_GEN_PATH, arguments);
  }
  Result Said(const std::vector<std::string>& arguments) const { return RunProgram(PELK_GEN_PATH, arguments); }
  Result GenLogo(std::vector<std::string> more) const {
    std::vector<std::string> arguments = {"--picture", "logo.bmp", "--post-processor", "iso.pkp"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Gen(arguments);
  }
  static std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder Folder;
};

TEST_F(PelkGenTest, WritesTheProgramAndEndsWithTheEstimate) {
  const Result ok = GenLogo({"--output", "job"});
  ASSERT_EQ(ok.Status, 0) << ok.Err;
  EXPECT_EQ(ok.Err, "");
  const std::vector<std::string> lines = LinesOf(ok.Out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Program written to job.nc");
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("[0-9]+:[0-9]+:[0-9]+:[0-9]+"))) << lines.back();
  const std::string program = ReadBinaryFile("job.nc");
  EXPECT_EQ(program.substr(0, program.find("N40")), "%\r\n(JOB logo.bmp)\r\nN10 T1\r\nN20 G0 X0 Y0\r\nN30 G1 Z-1\r\n");
}

TEST_F(PelkGenTest, TheExtensionIsNotAppendedTwice) {
  ASSERT_EQ(GenLogo({"--output", "Part.nc"}).Status, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"Part.nc", "iso.pkp", "logo.bmp"}));
  EXPECT_NE(ReadBinaryFile("Part.nc").find("(PART logo.bmp)"), std::string::npos);
}

TEST_F(PelkGenTest, WithoutAnOutputNameTheProgramGoesBesideThePicture) {
  std::filesystem::create_directory("pictures");
  std::filesystem::rename("logo.bmp", "pictures/logo.bmp");
  ASSERT_EQ(Gen({"--picture", "pictures/logo.bmp", "--post-processor", "iso.pkp"}).Status, 0);
  EXPECT_TRUE(std::filesystem::exists("pictures/logo.nc"));
}

TEST_F(PelkGenTest, CommandLineOptionsOverrideTheSettingsFile) {
  ParameterSet p = DefaultParameters();
  p.Edits[1] = "5";
  p.Edits[13] = "-2";
  WriteSettingsRecord("job.init", RecordOfParameters(p));
  ASSERT_EQ(GenLogo({"--settings", "job.init", "--tool", "9", "--output", "a"}).Status, 0);
  const std::string program = ReadBinaryFile("a.nc");
  EXPECT_NE(program.find("T9\r\n"), std::string::npos);
  EXPECT_NE(program.find("G1 Z-2\r\n"), std::string::npos);
}

TEST_F(PelkGenTest, CanSaveTheParametersItUsedAsASettingsFile) {
  ASSERT_EQ(GenLogo({"--depth-z", "-0.3", "--zero-point", "centre", "--write-settings", "used.init"}).Status, 0);
  ParameterSet p = DefaultParameters();
  ApplyRecordToParameters(ReadSettingsRecord("used.init"), p);
  EXPECT_EQ(p.Edits[13], "-0.3");
  EXPECT_TRUE(p.Boxes[5]);
  EXPECT_FALSE(p.Boxes[1]);
}

// The one-bit warning used to precede a program of garbage; such a picture is now
// converted soundly, and machines its dark pixels.
TEST_F(PelkGenTest, APictureThatIsNotOneBitIsConvertedWithoutTheOneBitWarning) {
  BmpSpec layout = OneBitBmp({"01"});
  layout.BitCount = 8;
  layout.ColorsUsed = 2;
  layout.Rows = {"0000000000000001"};  // pixel 0 entry 0 (black), pixel 1 entry 1 (white)
  WriteBinaryFile("logo.bmp", BuildBmp(layout));
  const Result r = GenLogo({"--output", "job"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "");
  const std::string program = ReadBinaryFile("job.nc");
  EXPECT_NE(program.find("G0 X0 Y0\r\n"), std::string::npos);
  EXPECT_EQ(program.find("X0.5"), std::string::npos);
}

TEST_F(PelkGenTest, ALanguageFileGivesTheMessagesInItsLanguage) {
  const std::string english = std::string(PELK_SOURCE_DIR) + "/examples/LangFile.txt";
  Result r = GenLogo({"--language", english, "--depth-z", "3"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "pelk-gen: warning: --depth-z: 3 is not below the safety level (2)\n");
  r = Gen({"--picture", "missing.bmp", "--post-processor", "iso.pkp", "--language", english});
  EXPECT_EQ(r.Err, "pelk-gen: Cannot open file \"missing.bmp\". No such file or directory\n");
  r = GenLogo({"--language", "missing.txt"});
  EXPECT_EQ(r.Err, "pelk-gen: A fájl nem nyitható meg: \"missing.txt\". No such file or directory\n");
}

TEST_F(PelkGenTest, ItsOwnLinesComeFromTheLanguageTextsUnlessAskedForTheFixedOnes) {
  const std::vector<std::string> logo = {"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--output", "job",
                                         "--depth-z", "3"};
  const auto with = [&](std::vector<std::string> more) {
    more.insert(more.end(), logo.begin(), logo.end());
    return more;
  };
  // By default Hungarian, as the errors always were: no line mixes the two.
  const Result hungarian = Said(logo);
  ASSERT_EQ(hungarian.Status, 0) << hungarian.Err;
  EXPECT_EQ(hungarian.Err, "pelk-gen: figyelmeztetés: --depth-z: 3 nincs a biztonsági szint (2) alatt\n");
  const std::vector<std::string> lines = LinesOf(hungarian.Out);
  ASSERT_EQ(lines.size(), 4u) << hungarian.Out;
  EXPECT_EQ(lines[0], "A program elkészült: job.nc");
  EXPECT_EQ(lines[1].rfind("Megmunkálási idő a mozgások közti gyorsmenetekkel (nap:óra:perc:másodperc): ", 0), 0u);
  EXPECT_EQ(lines[2], "Becsült megmunkálási idő (nap:óra:perc:másodperc):");

  // --messages c: the lines of earlier versions; the times are the same.
  const Result fixed = Gen(logo);
  const std::vector<std::string> fixedLines = LinesOf(fixed.Out);
  ASSERT_EQ(fixedLines.size(), 4u) << fixed.Out;
  EXPECT_EQ(fixedLines[0], "Program written to job.nc");
  EXPECT_EQ(fixedLines[2], "Estimated machining time (days:hours:minutes:seconds):");
  EXPECT_EQ(fixedLines[3], lines[3]);
  EXPECT_EQ(fixed.Err, "pelk-gen: warning: --depth-z: 3 nincs a biztonsági szint (2) alatt\n");

  // The English language file says what --messages c says.
  const std::string english = std::string(PELK_SOURCE_DIR) + "/examples/LangFile.txt";
  EXPECT_EQ(Said(with({"--language", english})).Out, fixed.Out);

  // The option errors likewise, said in the language asked for wherever the option stands.
  struct Case {
    std::vector<std::string> Arguments;
    const char* Said;
  };
  for (const Case& c : {
           Case{with({"--colour", "red"}), "pelk-gen: ismeretlen opció: '--colour' (lásd --help)\n"},
           Case{with({"--feed-xy", "-5"}),
                "pelk-gen: --feed-xy: '-5' nem fogadható el: csak számjegyek és tizedespont írhatók\n"},
           Case{{"--picture", "a.bmp"}, "pelk-gen: hiányzik a(z) --post-processor (lásd --help)\n"},
           Case{with({"--order", "diagonal", "--language", english}),
                "pelk-gen: --order: 'diagonal' is not rows or shortest\n"},
           Case{with({"--language=" + english, "--feed-xy", "-5"}),
                "pelk-gen: --feed-xy: '-5' is refused: only digits and a decimal point are allowed\n"},
           Case{with({"--messages", "c", "--colour", "red"}), "pelk-gen: unknown option '--colour' (see --help)\n"},
           Case{with({"--messages", "latin"}), "pelk-gen: --messages: 'latin' nem text és nem c\n"},
       }) {
    const Result r = Said(c.Arguments);
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, c.Said);
  }
  EXPECT_TRUE(std::filesystem::exists("job.nc"));
}

TEST_F(PelkGenTest, EveryErrorIsOneLineAndLeavesNoProgram) {
  WriteBinaryFile("job.nc", "yesterday's program");
  WriteBinaryFile("short.init", std::string(100, '\0'));
  ParameterSet comma = DefaultParameters();
  comma.Edits[9] = "0,5";
  WriteSettingsRecord("comma.init", RecordOfParameters(comma));
  WriteBinaryFile("text.bmp", "hello");
  std::string tooLong = "{header\r\n";
  for (int i = 0; i < 25; ++i) tooLong += "x\r\n";
  WriteBinaryFile("long.pkp", tooLong + "}\r\n");
  WriteBinaryFile("overflow.pkp", "{format\r\n[ext]nc\r\n[seq]N|9223372036854775807|1|\r\n}\r\n{header\r\n[n]\r\n}\r\n");
  struct Case {
    std::vector<std::string> Arguments;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {{"--picture", "missing.bmp", "--post-processor", "iso.pkp"},
       "A fájl nem nyitható meg: \"missing.bmp\". No such file or directory"},
      {{"--picture", "logo.bmp", "--post-processor", "missing.pkp"},
       "A fájl nem nyitható meg: \"missing.pkp\". No such file or directory"},
      {{"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--settings", "missing.init"},
       "A fájl nem nyitható meg: \"missing.init\". No such file or directory"},
      {{"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--settings", "short.init"},
       "A(z) \"short.init\" fájl 100 bájtos, egy beállításfájl 882 bájt."},
      {{"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--settings", "comma.init"},
       "--pitch-x: '0,5' nem szám"},
      {{"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--pitch", "0.5x"},
       "--pitch: '0.5x' is refused: only digits and a decimal point are allowed"},
      // Not a BMP: read as a picture of any format, and refused as none.
      {{"--picture", "text.bmp", "--post-processor", "iso.pkp"},
       "'text.bmp' nem olyan kép, amely beolvasható (PNG, JPEG, GIF, TIFF, WebP, BMP, PBM, PGM, PPM, PAM vagy TGA)"},
      {{"--picture", "logo.bmp", "--post-processor", "long.pkp"},
       "'long.pkp': a(z) header szakasz a záró sorával 26 sor; legfeljebb 20 lehet"},
      {{"--picture", "logo.bmp", "--post-processor", "overflow.pkp"}, "Integer overflow"},
      {{"--picture", "logo.bmp", "--post-processor", "iso.pkp", "--output", "no/such/folder/job"},
       "A fájl nem hozható létre: \"no/such/folder/job.nc\". No such file or directory"},
  };
  const std::vector<std::string> before = Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    std::vector<std::string> arguments = c.Arguments;
    if (std::find(arguments.begin(), arguments.end(), "--output") == arguments.end()) {
      arguments.insert(arguments.end(), {"--output", "job"});
    }
    const Result r = Gen(arguments);
    EXPECT_NE(r.Status, 0);
    EXPECT_EQ(r.Err, "pelk-gen: " + std::string(c.Message) + "\n");
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(ReadBinaryFile("job.nc"), "yesterday's program");
    EXPECT_EQ(Files(), before);
  }
}

// A picture of three rows of 40 pixels (5 bytes of pixels and 3 of padding a row) cut
// short: refused with one line and no program, an existing one kept, unless only the last
// row's padding is missing.
TEST_F(PelkGenTest, ADamagedPictureIsRefusedNotMachinedInPart) {
  const BmpSpec layout = OneBitBmp({std::string(40, '0'), std::string(20, '1') + std::string(20, '0'),
                                    std::string(40, '1')});
  const std::string whole = BuildBmp(layout);
  WriteBinaryFile("logo.bmp", whole);
  ASSERT_EQ(GenLogo({"--output", "job"}).Status, 0);
  const std::string wholeProgram = ReadBinaryFile("job.nc");
  struct Case {
    const char* Name;
    std::size_t Size;
    const char* Message;  // null: machined whole
  };
  for (const Case& c : {Case{"in the headers", 40, "'logo.bmp' rövidebb a fejléceinél"},
                        Case{"in the palette", 58, "'logo.bmp' képadatai a fájl végén túl, a(z) 62. bájtnál kezdődnének"},
                        Case{"in the first row", 62 + 3, "'logo.bmp' 0 sor után véget ér, holott 3 sora van"},
                        Case{"in a middle row", 62 + 8 + 4, "'logo.bmp' 1 sor után véget ér, holott 3 sora van"},
                        Case{"only the last row's padding", 62 + 16 + 5, nullptr}}) {
    SCOPED_TRACE(c.Name);
    WriteBinaryFile("job.nc", "yesterday's program");
    WriteBinaryFile("logo.bmp", whole.substr(0, c.Size));
    const Result r = GenLogo({"--output", "job"});
    if (!c.Message) {
      EXPECT_EQ(r.Status, 0) << r.Err;
      EXPECT_EQ(ReadBinaryFile("job.nc"), wholeProgram);
      continue;
    }
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "pelk-gen: " + std::string(c.Message) + "\n");
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(ReadBinaryFile("job.nc"), "yesterday's program");
  }
}

// A binary PGM picture of the given levels, top row first.
std::string Pgm(std::uint32_t width, std::uint32_t height, const std::function<int(std::uint32_t, std::uint32_t)>& level) {
  std::string bytes = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) bytes += static_cast<char>(level(x, y));
  }
  return bytes;
}

BitmapHeaderInfo HeaderOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return ReadBitmapHeader(file, path);
}

TEST_F(PelkGenTest, APictureOfAnotherFormatIsMachinedThroughItsRasterWhichGivesTheSameProgramBack) {
  WriteBinaryFile("photo.pgm", Pgm(40, 30, [](std::uint32_t x, std::uint32_t y) { return (x * 6 + y * 3) % 256; }));
  std::filesystem::create_directory("again");
  for (const char* method : {"threshold", "ordered", "floyd-steinberg", "atkinson", "clustered"}) {
    SCOPED_TRACE(method);
    // The raster is named like the picture, so that [bmpfile] and the program name agree.
    const Result r = Gen({"--picture", "photo.pgm", "--post-processor", "iso.pkp", "--halftone", method,
                          "--save-raster", "again/photo.bmp", "--width-mm", "10", "--pitch-y", "0.25"});
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, "");  // no one-bit warning for a converted picture
    const std::string program = ReadBinaryFile("photo.nc");
    EXPECT_NE(program.find("(PHOTO photo.pgm)"), std::string::npos);
    // 10 mm at 0.5 gives 20 columns; 10 x 30 / 40 mm at 0.25 gives 30 rows.
    const BitmapHeaderInfo header = HeaderOf("again/photo.bmp");
    EXPECT_EQ(header.Width, 20);
    EXPECT_EQ(header.Height, 30);
    ASSERT_EQ(Gen({"--picture", "again/photo.bmp", "--post-processor", "iso.pkp", "--pitch-y", "0.25", "--output",
                   "again/photo"}).Status, 0);
    std::string back = ReadBinaryFile("again/photo.nc");
    EXPECT_EQ(back.replace(back.find("photo.bmp"), 9, "photo.pgm"), program);
  }
}

TEST_F(PelkGenTest, DepthFromTheGreyPlungesEachDotByItsDarknessAndDrawsItsDiameter) {
  // Levels 255, 191, 64 and 0 from the left: no dot, then darkness 64, 191 and 255.
  WriteBinaryFile("grey.pgm", Pgm(4, 1, [](std::uint32_t x, std::uint32_t) { return std::vector<int>{255, 191, 64, 0}[x]; }));
  const std::vector<std::string> job = {"--picture", "grey.pgm", "--post-processor", "iso.pkp", "--dot-depth", "grey",
                                        "--pitch", "1", "--moves", "grey.csv", "--output", "grey"};
  const auto withMore = [&](std::vector<std::string> more) {
    more.insert(more.begin(), job.begin(), job.end());
    return more;
  };
  const Result r = Gen(withMore({"--tool-angle", "60", "--preview", "grey.svg"}));
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  const std::string program = ReadBinaryFile("grey.nc");
  // -sqrt(64 / 255) = -0.500979..., -sqrt(191 / 255) = -0.865459..., in the post-processor's
  // three decimals.
  EXPECT_NE(program.find("Z-0.501"), std::string::npos) << program;
  EXPECT_NE(program.find("Z-0.865"), std::string::npos) << program;
  EXPECT_NE(program.find("Z-1\r\n"), std::string::npos) << program;
  EXPECT_TRUE(std::regex_match(ReadBinaryFile("grey.csv"),
                               std::regex("index,kind,x,y,x_end,time_s,z\n1,point,1,0,1,[0-9.]+,-0.50097943286811\\d*\n"
                                          "2,point,2,0,2,[0-9.]+,-0.86545918901074\\d*\n3,point,3,0,3,[0-9.]+,-1\n")))
      << ReadBinaryFile("grey.csv");
  // Radii |depth| x tan(30 degrees).
  const std::string svg = ReadBinaryFile("grey.svg");
  EXPECT_NE(svg.find("<circle cx=\"3\" cy=\"0\" r=\"0.57735026918962"), std::string::npos) << svg;
  // The least depth leaves out the shallowest dot.
  ASSERT_EQ(Gen(withMore({"--min-depth", "0.6"})).Status, 0);
  EXPECT_EQ(ReadBinaryFile("grey.nc").find("Z-0.501"), std::string::npos);
  EXPECT_NE(ReadBinaryFile("grey.nc").find("Z-0.865"), std::string::npos);
  // The checks take the deepest dot for the depth field of 3: of a picture whose darkest
  // point is of level 191 (darkness 64) 3 x sqrt(64 / 255) = 1.503..., below the safety
  // level 2; of one with a black point 3, not below it.
  WriteBinaryFile("light.pgm", Pgm(2, 1, [](std::uint32_t x, std::uint32_t) { return x == 0 ? 255 : 191; }));
  const std::vector<std::string> light = {"--picture", "light.pgm", "--post-processor", "iso.pkp", "--dot-depth",
                                          "grey", "--join", "no", "--safe-z", "2", "--depth-z", "3"};
  EXPECT_EQ(Gen(light).Err, "");
  std::vector<std::string> dark = light;
  dark[1] = "grey.pgm";
  EXPECT_NE(Gen(dark).Err.find("--depth-z: 3"), std::string::npos) << Gen(dark).Err;
  // Strokes cannot be machined so.
  const Result joined = Gen(withMore({"--join", "yes"}));
  EXPECT_EQ(joined.Status, 2);
  EXPECT_NE(joined.Err.find("--join yes cannot be machined with --dot-depth grey"), std::string::npos) << joined.Err;
}

TEST_F(PelkGenTest, APictureThatIsNotOneBitIsThresholdedAt128UnlessChosenOtherwise) {
  // Columns of levels 127, 128 and 30: with 128 the first and last are machined.
  WriteBinaryFile("grey.pgm", Pgm(3, 1, [](std::uint32_t x, std::uint32_t) { return x == 0 ? 127 : x == 1 ? 128 : 30; }));
  const auto machinedXs = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--picture", "grey.pgm", "--post-processor", "iso.pkp", "--pitch", "1"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const Result r = Gen(arguments);
    EXPECT_EQ(r.Status, 0) << r.Err;
    std::string xs;
    const std::string program = ReadBinaryFile("grey.nc");
    for (std::size_t at = program.find(" X"); at != std::string::npos; at = program.find(" X", at + 1)) {
      xs += program.substr(at + 2, 1);
    }
    return xs;
  };
  EXPECT_EQ(machinedXs({}), "02");
  EXPECT_EQ(machinedXs({"--threshold", "31"}), "2");
  EXPECT_EQ(machinedXs({"--threshold", "auto"}), "2");  // Otsu: between 30 and 127
  EXPECT_EQ(machinedXs({"--machine", "white"}), "1");
}

TEST_F(PelkGenTest, AOneBitBmpKeepsItsReaderUnlessGivenASize) {
  ASSERT_EQ(GenLogo({"--output", "before"}).Status, 0);
  const Result kept = GenLogo({"--output", "kept", "--halftone", "ordered", "--save-raster", "kept.bmp"});
  ASSERT_EQ(kept.Status, 0) << kept.Err;
  EXPECT_NE(kept.Err.find("keeps its pixels"), std::string::npos) << kept.Err;
  std::string program = ReadBinaryFile("kept.nc");
  EXPECT_EQ(program.replace(program.find("KEPT"), 4, "BEFORE"), ReadBinaryFile("before.nc"));
  EXPECT_EQ(HeaderOf("kept.bmp").Width, 4);
  // With a size it is scaled and halftoned like any picture: 4 x 2 pixels to 8 x 4.
  ASSERT_EQ(GenLogo({"--output", "sized", "--width-mm", "4", "--save-raster", "sized.bmp"}).Status, 0);
  EXPECT_EQ(HeaderOf("sized.bmp").Width, 8);
  EXPECT_EQ(HeaderOf("sized.bmp").Height, 4);
}

TEST_F(PelkGenTest, AConversionThatCannotBeMadeIsOneLineAndLeavesNoProgramNorRaster) {
  WriteBinaryFile("job.nc", "yesterday's program");
  WriteBinaryFile("keep.bmp", "yesterday's raster");
  WriteBinaryFile("photo.pgm", Pgm(4, 4, [](std::uint32_t, std::uint32_t) { return 0; }));
  const std::vector<std::string> before = Files();
  struct Case {
    std::vector<std::string> More;
    const char* Message;
  };
  for (const Case& c : {
           Case{{"--width-mm", "0.1"}, "'photo.pgm': the size in millimetres gives no raster column"},
           Case{{"--width-mm", "40000"}, "'photo.pgm': the size in millimetres gives more than 65535 raster columns"},
           Case{{"--height-mm", "1", "--pitch-x", "0.00001"},
                "'photo.pgm': the size in millimetres gives more than 65535 raster columns"},
       }) {
    SCOPED_TRACE(c.Message);
    std::vector<std::string> arguments = {"--picture", "photo.pgm", "--post-processor", "iso.pkp",
                                          "--output", "job", "--save-raster", "keep.bmp"};
    arguments.insert(arguments.end(), c.More.begin(), c.More.end());
    const Result r = Gen(arguments);
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "pelk-gen: " + std::string(c.Message) + "\n");
    EXPECT_EQ(ReadBinaryFile("job.nc"), "yesterday's program");
    EXPECT_EQ(ReadBinaryFile("keep.bmp"), "yesterday's raster");
    EXPECT_EQ(Files(), before);
  }
  // By default said as the conversion window says it.
  for (const Case& c : {
           Case{{"--width-mm", "0.1"}, "'photo.pgm': A megadott méretből nem lesz raszter!"},
           Case{{"--height-mm", "1", "--pitch-x", "0.00001"},
                "'photo.pgm': A megadott méretből 100000 oszlopos raszter lenne; legfeljebb 65535 oszlop munkálható meg!"},
       }) {
    std::vector<std::string> arguments = {"--picture", "photo.pgm", "--post-processor", "iso.pkp", "--output", "job"};
    arguments.insert(arguments.end(), c.More.begin(), c.More.end());
    const Result r = Said(arguments);
    EXPECT_EQ(r.Err, "pelk-gen: " + std::string(c.Message) + "\n");
    EXPECT_EQ(ReadBinaryFile("job.nc"), "yesterday's program");
  }
}

TEST_F(PelkGenTest, ValuesNoControllerTakesAreWarnedAboutOrWithStrictRefused) {
  // logo.bmp is 4 pixels wide: its last column of 1e15 is at 3E15.
  const std::vector<std::string> values = {"--feed-xy", "0", "--pitch-x", "1000000000000000", "--depth-z", "3"};
  const std::string found =
      "--feed-xy: 0 nem nagyobb nullánál\n"
      "pelk-gen: warning: --depth-z: 3 nincs a biztonsági szint (2) alatt\n"
      "pelk-gen: warning: X: 3E15 csak kitevővel írható ki\n";
  std::vector<std::string> arguments = values;
  arguments.insert(arguments.end(), {"--output", "job"});
  const Result warned = GenLogo(arguments);
  EXPECT_EQ(warned.Status, 0);
  EXPECT_EQ(warned.Err, "pelk-gen: warning: " + found);
  EXPECT_NE(ReadBinaryFile("job.nc").find("X3E15"), std::string::npos);

  // --strict: the same lines as errors, and the program of that name stays.
  WriteBinaryFile("job.nc", "yesterday's program");
  arguments.push_back("--strict");
  const Result refused = GenLogo(arguments);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err, "pelk-gen: --feed-xy: 0 nem nagyobb nullánál\n"
                         "pelk-gen: --depth-z: 3 nincs a biztonsági szint (2) alatt\n"
                         "pelk-gen: X: 3E15 csak kitevővel írható ki\n");
  EXPECT_EQ(refused.Out, "");
  EXPECT_EQ(ReadBinaryFile("job.nc"), "yesterday's program");
  // A job without doubtful values runs with --strict as without it.
  EXPECT_EQ(GenLogo({"--strict", "--output", "job"}).Status, 0);
}

TEST_F(PelkGenTest, HelpListsTheOptions) {
  const Result r = Gen({"--help"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_NE(r.Out.find("a\nprogram of that name is replaced without a question"), std::string::npos);
  EXPECT_NE(r.Out.find("--strict"), std::string::npos);
  EXPECT_NE(r.Out.find("--post-processor"), std::string::npos);
  EXPECT_NE(r.Out.find("--zero-point lower-left|lower-right|upper-right|upper-left|centre"), std::string::npos);
}

TEST_F(PelkGenTest, VersionNeedsNoFilesAndWritesNothingElse) {
  const Result r = Gen({"--version"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out, "pelk-gen " + std::string(ProgramVersion) + "\n");
  EXPECT_EQ(r.Err, "");
  EXPECT_TRUE(std::regex_match(std::string(ProgramVersion), std::regex("[0-9]+\\.[0-9]+(\\.[0-9]+)*")));
}

}  // namespace
}  // namespace pelk

namespace pelk {
namespace {

TEST_F(PelkGenTest, TheMoveListAndTheDrawingsAreWrittenBesideTheProgram) {
  const Result ok = GenLogo({"--output", "job", "--moves", "job.csv", "--preview", "job.svg"});
  ASSERT_EQ(ok.Status, 0) << ok.Err;
  const std::vector<std::string> lines = LinesOf(ok.Out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[lines.size() - 3],
                               std::regex("Machining time with the travel between moves \\(days:hours:minutes:seconds\\): "
                                          "[0-9]+:[0-9]+:[0-9]+:[0-9]+")))
      << lines[lines.size() - 3];
  // Points at columns 0 and 3 of the bottom row, a stroke over columns 1 and 2 above.
  EXPECT_TRUE(std::regex_match(ReadBinaryFile("job.csv"),
                               std::regex("index,kind,x,y,x_end,time_s,z\n1,point,0,0,0,[0-9.]+,-1\n"
                                          "2,point,1.5,0,1.5,[0-9.]+,-1\n3,stroke,0.5,0.5,1,[0-9.]+,-1\n")))
      << ReadBinaryFile("job.csv");
  EXPECT_NE(ReadBinaryFile("job.svg").find("<circle cx=\"1.5\" cy=\"0\""), std::string::npos);
  ASSERT_EQ(GenLogo({"--output", "job", "--preview", "job.PNG", "--preview-size", "64"}).Status, 0);
  EXPECT_EQ(ReadBinaryFile("job.PNG").substr(1, 3), "PNG");
}

TEST_F(PelkGenTest, ADrawingItCannotMakeIsRefused) {
  struct Case { std::vector<std::string> Arguments; const char* Error; };
  for (const Case& c : {Case{{"--preview", "job.gif"}, "--preview: 'job.gif' ends in neither .svg nor .png"},
                        Case{{"--preview-size", "8"}, "--preview-size: '8' is not a whole number of pixels"},
                        Case{{"--preview-size", "2k"}, "--preview-size: '2k' is not a whole number of pixels"}}) {
    SCOPED_TRACE(c.Error);
    const Result refused = GenLogo(c.Arguments);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_NE(refused.Err.find(c.Error), std::string::npos) << refused.Err;
  }
  // Too many moves for an SVG: the program is written, the drawing proposes a PNG.
  WriteBinaryFile("big.bmp", BuildBmp(OneBitBmp(std::vector<std::string>(460, std::string(440, '0')))));
  const Result big = Gen({"--picture", "big.bmp", "--post-processor", "iso.pkp", "--join", "no", "--preview", "big.svg"});
  EXPECT_EQ(big.Status, 1);
  EXPECT_NE(big.Err.find("202400 moves, too many for an SVG drawing (at most 200000): draw it as a PNG"),
            std::string::npos)
      << big.Err;
  EXPECT_TRUE(std::filesystem::exists("big.nc"));
  EXPECT_FALSE(std::filesystem::exists("big.svg"));
}

#if defined(__linux__)
// Stopped while it writes (Ctrl+C, a kill), pelk-gen leaves no temporary file behind, nor
// the folder of a converted picture's raster, and the program of an earlier run stays as
// it was; the signal still ends it.
TEST_F(PelkGenTest, AnInterruptedRunLeavesNoTemporaryFile) {
  // Large enough that the run is still writing when the signal comes.
  ASSERT_EQ(RunProgram(PELK_MAKE_PICTURE_PATH, {"--kind", "random", "--width", "8000", "--height", "8000", "big.bmp"})
                .Status,
            0);
  WriteBinaryFile("big.nc", "old");
  std::filesystem::create_directory("tmp");  // the run's temporary folder (TMPDIR)
  const auto names = [](const char* folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::string> before = names(".");
  // The run's environment: this one with TMPDIR set, made before the fork.
  std::vector<std::string> environment = {"TMPDIR=" + std::filesystem::absolute("tmp").string()};
  for (char** variable = environ; *variable; ++variable) {
    if (std::string(*variable).rfind("TMPDIR=", 0) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  struct Case {
    int Signal;
    std::vector<std::string> Options;
  };
  // Plain, and converted to a raster first (a size in mm), which then waits in TMPDIR.
  for (const Case& c : {Case{SIGINT, {}}, Case{SIGTERM, {"--width-mm", "4000"}}, Case{SIGHUP, {"--width-mm", "4000"}}}) {
    SCOPED_TRACE(c.Signal);
    std::vector<std::string> arguments = {"pelk-gen", "--picture", "big.bmp", "--post-processor", "iso.pkp"};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Told of every file made in the folder: the first is the program's temporary file.
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, ".", IN_CREATE), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // As from a terminal: the signals not ignored, whatever this test was started with.
      for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execve(PELK_GEN_PATH, argv.data(), envp.data());
      _exit(127);
    }
    bool temporarySeen = false;
    alignas(inotify_event) char events[4096];
    pollfd ready{watch, POLLIN, 0};
    while (!temporarySeen && poll(&ready, 1, 30000) == 1) {
      const ssize_t got = read(watch, events, sizeof events);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = event->len > 0 ? event->name : "";
        if (name.rfind(".big.nc.", 0) == 0) temporarySeen = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    kill(child, c.Signal);
    int status = 0;
    waitpid(child, &status, 0);
    close(watch);
    EXPECT_TRUE(temporarySeen);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.Signal) << "status " << status;
    EXPECT_EQ(names("."), before);
    EXPECT_EQ(names("tmp"), std::vector<std::string>{});
    EXPECT_EQ(ReadBinaryFile("big.nc"), "old");
  }
}
#endif

}  // namespace
}  // namespace pelk
