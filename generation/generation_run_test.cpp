/*
 * Checks whole runs from picture and post-processor text to the finished program file, mostly by
 * comparing the file's exact text. Each test writes a small picture into a temporary folder, loads
 * a post-processor, changes some parameters and generates; files are named relative to that
 * folder. The helper repeats the steps that precede a run, in their order, and collects warnings,
 * errors and progress instead of showing them. Job, variables and sections live on between two
 * generations of one test, and several tests rest on that.
 */
#include "generation/generation_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "generation/job_setup.h"
#include "generation/raster_scan.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/run_fixture.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

// Numbering starts at N10 and goes up by 1, so a number lost or used twice shifts all the later
// lines of an expected program. The G4 line appears only with a dwell, the G1 X line only for a
// stroke.
constexpr const char* ExamplePostProcessor =
    "Example post-processor: text outside the sections is ignored\r\n"
    "{format\r\n[ext]nc\r\n[seq]N|10|1|\r\n[xy]x0|d3|\r\n[z]x0|d2|\r\n[f]x0|d0|\r\n}\r\n"
    "{header\r\n%\r\n([pname])\r\n[n] G90\r\n}\r\n"
    "{moving\r\nifym\r\n[n] G0 Y[ya]\r\n[n] G0 X[xa]\r\n[n] G1 Z[zd] F[fz]\r\nifzt\r\n[n] G4 P[zt]\r\nendzt\r\n"
    "ifsl\r\n[n] G1 X[sl] F[f]\r\nendsl\r\n[n] G0 Z[za]\r\n}\r\n"
    "{pgmend\r\n[n] M30\r\n%\r\n}\r\n";

// Prints each move as "xa,ya" on one line.
constexpr const char* MovesOnly = "{format\r\n[ext]txt\r\n}\r\n{header\r\n}\r\n{moving\r\n[xa],[ya]\r\n}\r\n{pgmend\r\n}\r\n";

class GenerationRunTest : public RunFixture {
 protected:
  void SetUp() override {
    State = {};
    Parameters = DefaultParameters();
    Folder.Enter();
  }

  // Rows are given from the top of the picture down, one character a pixel, while the program
  // starts with the bottom row at Y0.
  void UsePicture(const std::vector<std::string>& rows, const char* name = "picture.bmp") {
    UsePictureBytes(BuildBmp(OneBitBmp(rows)), name);
  }
  void UsePictureBytes(const std::string& bytes, const char* name = "picture.bmp") {
    WriteBinaryFile(name, bytes);
    State.PicturePath = name;
  }
  void UsePostProcessor(const std::string& text) { LoadPostProcessorText(text, "test.pkp"); }

  // What the generation command does: format section, copying, time model, run.
  bool Generate(const std::string& chosenName = "part") {
    // Comes first because the output name on the next line takes its extension from the format
    // section.
    ReadFormatSection();
    SetOutputFor(State, chosenName, Format.OutputExtension);
    // Copied anew for every run: a run may overwrite its own texts, as it does the shift text when
    // the shift is off.
    CopyParametersToJob(State, Parameters);
    RunCallbacks callbacks;
    callbacks.Warning = [this](const std::string& text) { Warnings.push_back(text); };
    callbacks.AccessBlocked = [this](const std::string& text, const std::string&) { Errors.push_back(text); };
    callbacks.Progress = [this](std::int64_t done, std::int64_t total) { Progress.emplace_back(done, total); };
    return GenerateProgram(State, callbacks);
  }
  std::string Program(const std::string& path = "part.nc") { return ReadWholeFile(path); }

  TempFolder Folder;
  ParameterSet Parameters;
  std::vector<std::string> Warnings, Errors;
  std::vector<std::pair<std::int64_t, std::int64_t>> Progress;
};

TEST_F(GenerationRunTest, WritesTheWholeProgram) {
  // Default palette: '0' is black. Bottom row: columns 0 and 3; top row: columns 1 and 2.
  UsePicture({"1001", "0110"});
  UsePostProcessor(ExamplePostProcessor);
  ASSERT_TRUE(Generate());
  // With a pitch of 0.5, columns 0 and 3 of the bottom row become two dots at X0 and X1.5. Columns
  // 1 and 2 of the top row touch, so they are one stroke at Y0.5: down at X0.5, then N21 cuts to
  // X1.
  EXPECT_EQ(Program(),
            "%\r\n(PART)\r\nN10 G90\r\n"
            "N11 G0 Y0\r\nN12 G0 X0\r\nN13 G1 Z-1 F600\r\nN14 G0 Z2\r\n"
            "N15 G0 X1.5\r\nN16 G1 Z-1 F600\r\nN17 G0 Z2\r\n"
            "N18 G0 Y0.5\r\nN19 G0 X0.5\r\nN20 G1 Z-1 F600\r\nN21 G1 X1 F200\r\nN22 G0 Z2\r\n"
            "N23 M30\r\n%\r\n");
  EXPECT_EQ(FormatEstimate(Run.TotalTime), "0:0:0:1");
  EXPECT_EQ(Progress.back(), (std::pair<std::int64_t, std::int64_t>{2, 2}));
  EXPECT_TRUE(Warnings.empty());
  EXPECT_EQ(State.PictureWidth, 4);
  EXPECT_EQ(State.PictureHeight, 2);
}

TEST_F(GenerationRunTest, APictureWithoutMachinedPixelsWritesHeaderAndEnd) {
  UsePicture({"111", "111"});
  UsePostProcessor(ExamplePostProcessor);
  ASSERT_TRUE(Generate());
  // The moving section is never expanded, so the end section takes N11, right after the header's
  // N10.
  EXPECT_EQ(Program(), "%\r\n(PART)\r\nN10 G90\r\nN11 M30\r\n%\r\n");
  EXPECT_EQ(Run.TotalTime, 0);
  EXPECT_EQ(FormatEstimate(Run.TotalTime), "0:0:0:0");
}

TEST_F(GenerationRunTest, DwellAndOptionsReachTheTemplates) {
  UsePicture({"0"});
  UsePostProcessor(
      "{format\r\n[ext]nc\r\n}\r\n{header\r\nT[tnum] S[sp] M[m34] M[m78] [cs1]|[cs2]|[cs3] [bmpfile] [pname]\r\n"
      "[xmin] [ymin] [zmin] [xmax] [ymax] [zmax] [xh] [yh] [zh]\r\n}\r\n"
      "{moving\r\nifzt\r\nG4 P[zt]\r\nendzt\r\n}\r\n{pgmend\r\n}\r\n");
  Parameters.Edits[1] = "7";
  Parameters.Edits[17] = "free (text)";
  // These boxes exclude one another, so one is cleared whenever its partner is set; other tests do
  // the same with scan directions and point modes.
  Parameters.Boxes[13] = false;
  Parameters.Boxes[14] = true;  // M04
  Parameters.Boxes[18] = false;
  Parameters.Boxes[16] = true;  // M07
  Parameters.Boxes[24] = true;  // dwell
  Parameters.Edits[20] = "0.25";
  // Put in directly, while [pname] is set by the run itself, from the program name in capitals.
  Variables.Set(Slot::Bmpfile, "picture.bmp");
  ASSERT_TRUE(Generate("mix.Name"));
  // The dot in "mix.Name" does not count as an extension: nc is still added to the file name, and
  // [pname] keeps both halves.
  EXPECT_EQ(Program("mix.Name.nc"),
            "T7 S8000 M4 M7 free (text)|| picture.bmp MIX.NAME\r\n0 0 -1 0.5 0.5 20 0 0 20\r\nG4 P0.25\r\n");
}

TEST_F(GenerationRunTest, TheExtensionIsNotAddedTwice) {
  UsePicture({"1"});
  UsePostProcessor(ExamplePostProcessor);
  ASSERT_TRUE(Generate("part.nc"));
  EXPECT_TRUE(std::filesystem::exists("part.nc"));
  EXPECT_FALSE(std::filesystem::exists("part.nc.nc"));
  // The extension is taken off the program name too, not only kept from doubling in the file name.
  EXPECT_EQ(Variables.Get(Slot::Pname), "PART");
}

TEST_F(GenerationRunTest, AlternatingRowsWithRepetitionRunThereAndBack) {
  UsePicture({"00", "00"});
  UsePostProcessor(MovesOnly);
  Parameters.Boxes[7] = false;
  Parameters.Boxes[6] = true;   // alternating
  Parameters.Boxes[11] = false;
  Parameters.Boxes[12] = true;  // separate points
  Parameters.Boxes[21] = true;  // row repetition
  Parameters.Edits[7] = "0.25";
  // The direction turns once a row, between its two passes. Row 1 therefore begins right to left,
  // as row 0's repetition ran, and its own repetition goes left to right. The Y values are 0 and 0
  // + 0.25, then 0.5 and 0.5 + 0.25.
  ASSERT_TRUE(Generate());
  // Row 0 left to right then right to left (offset 0.25), row 1 right to left then left to right.
  EXPECT_EQ(Program("part.txt"),
            "0,0\r\n0.5,0\r\n0.5,0.25\r\n0,0.25\r\n0.5,0.5\r\n0,0.5\r\n0,0.75\r\n0.5,0.75\r\n");
}

TEST_F(GenerationRunTest, EveryRunStartsLeftToRight) {
  UsePicture({"0", "0", "0"});
  UsePostProcessor(MovesOnly);
  Parameters.Boxes[7] = false;
  Parameters.Boxes[6] = true;
  ASSERT_TRUE(Generate());
  EXPECT_FALSE(Run.ScanLeftToRight);  // three rows toggled it three times
  // Had the direction left by the run before been kept, this stroke would start at its right pixel
  // and give "0.5,0".
  UsePicture({"00"});  // one stroke, from its first pixel in scan order
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Program("part.txt"), "0,0\r\n");
  // A right-to-left run from a parameter set that chooses it.
  UsePicture({"00"});
  Parameters.Boxes[6] = false;
  Parameters.Boxes[8] = true;
  Parameters.Boxes[12] = true;
  Parameters.Boxes[11] = false;
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Program("part.txt"), "0.5,0\r\n0,0\r\n");
}

TEST_F(GenerationRunTest, ASecondRunSeesWhatTheFirstLeft) {
  UsePicture({"10"});
  UsePostProcessor(ExamplePostProcessor);
  // Uses N10 to N15: the header line, four lines for the dot at X0.5, and M30. The next run
  // therefore starts at N16.
  ASSERT_TRUE(Generate());
  // A post-processor without a "[seq]" line continues the numbering, and its header
  // sees the last move of the previous run.
  UsePostProcessor("{format\r\n[ext]nc\r\n}\r\n{header\r\n[n] last X[xa] Y[ya] SL[sl]\r\n}\r\n");
  UsePicture({"11"});
  ASSERT_TRUE(Generate());
  // The second post-processor has no end section, yet M30 and % are written: loading replaces only
  // the sections the new text contains.
  EXPECT_EQ(Program(), "N16 last X0.5 Y0 SL0.5\r\nN17 M30\r\n%\r\n");
}

TEST_F(GenerationRunTest, TheFirstRunCannotShowAMoveInItsHeader) {
  UsePicture({"1"});
  UsePostProcessor("{format\r\n[ext]nc\r\n}\r\n{header\r\nX[xa]\r\n}\r\n");
  // No move has given [xa] a value yet. The header is expanded after the output was opened, so the
  // second check shows that the unfinished file is not left under the program's name.
  EXPECT_THROW(Generate(), ConvertError);
  EXPECT_FALSE(std::filesystem::exists("part.nc"));
}

TEST_F(GenerationRunTest, WithoutShiftTheShiftTextIsZero) {
  UsePicture({"0"});
  UsePostProcessor(MovesOnly);
  Parameters.Edits[8] = "0.2";
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Params.ShiftText, "0");
  Parameters.Boxes[22] = true;
  // Only the moving section changes; the txt extension stays from the text loaded before. The
  // hyphen is plain text between X 0 and 0 + 0.2, the shifted end.
  UsePostProcessor("{moving\r\n[xa]-[sl]\r\n}\r\n");
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Program("part.txt"), "0-0.2\r\n");
}

TEST_F(GenerationRunTest, ATopDownPictureMachinesLikeItsBottomUpTwin) {
  UsePostProcessor(MovesOnly);
  BmpSpec layout = OneBitBmp({"011", "101", "110"});
  UsePictureBytes(BuildBmp(layout));
  ASSERT_TRUE(Generate());
  const std::string bottomUp = Program("part.txt");
  // In a BMP header a negative height means that the rows are stored from the top down; the run
  // must still begin with the bottom row, whose black pixel is column 2, at X1.
  layout.Height = -3;
  UsePictureBytes(BuildBmp(layout));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Program("part.txt"), bottomUp);
  EXPECT_EQ(bottomUp, "1,0\r\n0.5,0.5\r\n0,1\r\n");
}

TEST_F(GenerationRunTest, OtherBitCountsWarnAndGoOn) {
  UsePostProcessor(MovesOnly);
  BmpSpec layout = OneBitBmp({"0"});
  layout.BitCount = 4;
  UsePictureBytes(BuildBmp(layout));
  ASSERT_TRUE(Generate());
  EXPECT_EQ(Warnings, std::vector<std::string>{Texts.MsgNotOneBit});
}

TEST_F(GenerationRunTest, APictureTooWideForTheRowBufferIsRefused) {
  UsePostProcessor(MovesOnly);
  // One pixel past the limit: 65536 is refused and 65535 below is accepted. The width is checked
  // once the header is read, before any program text is made.
  UsePicture({std::string(65536, '1')});
  EXPECT_THROW(Generate(), RefusedFileError);
  EXPECT_FALSE(std::filesystem::exists("part.txt"));
  UsePicture({std::string(65535, '1')});
  EXPECT_TRUE(Generate());
}

TEST_F(GenerationRunTest, AnOutputThatCannotBeCreatedShowsTheAccessMessage) {
  UsePicture({"0"});
  UsePostProcessor(ExamplePostProcessor);
  // A blocked output is the one failure here that comes back as false through the callback; the
  // others are thrown.
  EXPECT_FALSE(Generate("no such folder/part"));
  EXPECT_EQ(Errors, std::vector<std::string>{Texts.MsgAccessBlocked});
}

TEST_F(GenerationRunTest, AMissingPictureIsAnInOutErrorAndCreatesNothing) {
  UsePostProcessor(ExamplePostProcessor);
  State.PicturePath = "missing.bmp";
  // The picture is opened before the output, so there is not even a temporary file to remove.
  EXPECT_THROW(Generate(), InOutError);
  EXPECT_FALSE(std::filesystem::exists("part.nc"));
}

TEST_F(GenerationRunTest, AFailedRunLeavesAnExistingProgramAsItWas) {
  WriteBinaryFile("part.nc", "the program of yesterday");
  UsePicture({"0"});
  UsePostProcessor(ExamplePostProcessor);
  struct Case {
    const char* Name;
    int Edit;
    const char* Text;
  };
  for (Case c : {Case{"pitch", 9, "0,5"}, Case{"safety level", 11, "+-"}, Case{"row repeat", 7, "."}}) {
    SCOPED_TRACE(c.Name);
    Parameters = DefaultParameters();
    Parameters.Edits[c.Edit] = c.Text;
    // The offset is read only when row repetition is on. The fast path lets a bad one pass before
    // the scan and refuses it at the first repeated pass, so this case fails with the header and a
    // pass already made.
    Parameters.Boxes[21] = c.Edit == 7;
    EXPECT_THROW(Generate(), ConvertError);
    EXPECT_EQ(Program(), "the program of yesterday");
  }
  // The listing also proves that no temporary file of the three failed runs remains. It is sorted
  // because a directory iterator promises no order.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(".")) entries.push_back(entry.path().filename().string());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"part.nc", "picture.bmp"}));
}

}  // namespace
}  // namespace pelk
