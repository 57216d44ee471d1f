// The generation command: its precondition, the save dialog, the output path, the run's
// callbacks, the estimated time and the success message, and one whole run compared with
// the batch program's.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/generation_run.h"
#include "job/job.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "postprocessor/format_settings.h"
#include "settings/directory_memory.h"
#include "testing/run_program.h"
#include "testing/sample_texts.h"
#include "ui/dialog_choice.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

class GenerationCommandTest : public WindowTest {
 protected:
  GenerationCommandTest() { fs::create_directory(Folder.Path() / "out"); }

  void OpenJob(const char* postProcessor = SmallPostProcessor) {
    OpenPicture(WriteFile("pic/pic.bmp", BuildBmp(OneBitBmp({"010", "101"}))));
    ChoosePostProcessor(WriteFile("pp/small.pkp", postProcessor));
    Fake.Log.clear();
  }
  void Generate(const fs::path& chosen) {
    Fake.AnswerSave(chosen);
    User.Clicks(Form.SpeedButton2);
  }
  fs::path Out(const std::string& name) const { return Folder.Path() / "out" / name; }
  // The seconds of a time the window shows ("d:h:m:s").
  static long double ParseEstimate(const std::string& shown) {
    long double seconds = 0;
    std::size_t at = 0;
    for (const long double unit : {86400.0L, 3600.0L, 60.0L, 1.0L}) {
      const std::size_t colon = shown.find(':', at);
      seconds += unit * std::stold(shown.substr(at, colon - at));
      at = colon + 1;
    }
    return seconds;
  }
};

TEST_F(GenerationCommandTest, NothingRunsWithoutAPictureAndAPostProcessor) {
  struct Case { bool Picture, PostProcessor; };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << c.Picture << c.PostProcessor);
    NewForm();
    Fake.Log.clear();
    if (c.Picture) OpenPicture(WritePicture("p.bmp", 2, 2));
    if (c.PostProcessor) ChoosePostProcessor(WriteFile("small.pkp", SmallPostProcessor));
    Fake.Log.clear();
    User.Clicks(Form.SpeedButton2);
    EXPECT_EQ(Fake.Log, std::vector<std::string>{"MessageDlg Warning: " + W("Kép vagy posztprocesszor nincs megnyitva!")});
    EXPECT_EQ(Form.State.Format.OutputExtension, "");  // the format section did not run
  }
}

TEST_F(GenerationCommandTest, EachWindowKeepsItsOwnJobAndAnotherStartsWithNone) {
  OpenJob();
  Generate(Out("pic"));
  ASSERT_TRUE(Form.State.LastRun);

  // A second window in the same process shares nothing of it.
  FakePlatform otherFake;
  Application otherApp{otherFake};
  TMainForm other{otherApp, otherFake};
  EXPECT_FALSE(other.State.Picture.PictureLoaded);
  EXPECT_FALSE(other.State.PostProcessorLoaded);
  EXPECT_EQ(other.State.Directories, DirectoryMemory{});
  EXPECT_FALSE(other.State.LastRun);
  UserActions{otherApp}.Clicks(other.SpeedButton2);
  EXPECT_EQ(otherFake.Log,
            std::vector<std::string>{"MessageDlg Warning: " + W("Kép vagy posztprocesszor nincs megnyitva!")});

  // The first window's job is still its own.
  fs::remove(Out("pic.nc"));
  Generate(Out("pic"));
  EXPECT_EQ(ReadBinaryFile(Out("pic.nc")).substr(0, 15), "(PIC pic.bmp)\r\n");
}

TEST_F(GenerationCommandTest, WritesTheProgramAndShowsTheEstimate) {
  OpenJob();
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Dialogs.back(), (DialogRequest{DialogKind::Save, FileDialog{{}, W("G-kód fájl  (*.nc)|*.nc"), "pic", false}}));
  const std::string program = ReadBinaryFile(Out("pic.nc"));
  EXPECT_EQ(program.substr(0, 15), "(PIC pic.bmp)\r\n");
  EXPECT_EQ(program.substr(program.size() - 5), "M30\r\n");
  EXPECT_EQ(Form.State.Directories.ProgramFolder, Out("").parent_path().string());
  EXPECT_EQ(fs::current_path(), Out("").parent_path());

  const auto estimate = FormatEstimate(Form.State.LastRun->Estimate);
  ASSERT_TRUE(estimate);
  EXPECT_EQ(Form.Label31.Caption(), *estimate);
  EXPECT_EQ(Fake.Log, (std::vector<std::string>{"SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc"), "Beep",
                                                "ShowMessage: " + W("Kód sikeresen mentve.")}));
  ASSERT_FALSE(Fake.Progress.empty());
  EXPECT_EQ(Fake.Progress.back(), (ProgressCall{2, 2}));

  // The next dialog starts in the program's folder.
  Generate(Out("again"));
  EXPECT_EQ(Fake.Dialogs.back().Dialog.InitialDir, Out("").parent_path());
}

TEST_F(GenerationCommandTest, TheExtensionIsAppendedOnlyWhenTheNameLacksIt) {
  OpenJob();
  struct Case { const char* Chosen; const char* Written; const char* Pname; };
  for (Case c : {Case{"part", "part.nc", "PART"}, Case{"part.nc", "part.nc", "PART"},
                 Case{"Part.NC", "Part.NC", "PART"}, Case{"part.n", "part.n.nc", "PART.N"}}) {
    SCOPED_TRACE(c.Chosen);
    Generate(Out(c.Chosen));
    EXPECT_TRUE(fs::exists(Out(c.Written)));
    EXPECT_FALSE(fs::exists(Out(std::string(c.Written) + ".nc")));
    EXPECT_EQ(ReadBinaryFile(Out(c.Written)).substr(0, std::string(c.Pname).size() + 2),
              "(" + std::string(c.Pname) + " ");
    fs::remove(Out(c.Written));
  }
}

TEST_F(GenerationCommandTest, AFormatSectionWithoutItsLinesKeepsTheWindowsExtensionAndNumbering) {
  OpenJob("{format\r\n[ext]tap\r\n[seq]N|5|5|\r\n}\r\n{header\r\n[n] ([pname])\r\n}\r\n");
  Generate(Out("before"));
  EXPECT_EQ(ReadBinaryFile(Out("before.tap")), "N5 (BEFORE)\r\n");
  // Another post-processor whose format section has neither line: the extension stays,
  // and the numbering goes on from the number after the last one written, with the step
  // of the last "[seq]" line, from one program to the next; a cancelled command is no run.
  const fs::path plain = WriteFile("pp/plain.pkp", "{format\r\n[xy]d1|\r\n}\r\n{moving\r\n[n] X[xa]\r\n}\r\n");
  ChoosePostProcessor(plain);
  Fake.CancelSave();
  User.Clicks(Form.SpeedButton2);
  struct Case { const char* Name; const char* Program; };
  for (Case c : {Case{"first", "N10 (FIRST)\r\nN15 X0.5\r\nN20 X0\r\nN25 X1\r\n"},
                 Case{"second", "N30 (SECOND)\r\nN35 X0.5\r\nN40 X0\r\nN45 X1\r\n"}}) {
    SCOPED_TRACE(c.Name);
    Generate(Out(c.Name));
    EXPECT_EQ(ReadBinaryFile(Out(std::string(c.Name) + ".tap")), c.Program);
  }
  // A "[seq]" line starts the numbering again as soon as a command applies it, also one
  // whose dialog is then cancelled.
  ChoosePostProcessor(WriteFile("pp/restart.pkp", "{format\r\n[seq]N|1|1|\r\n}\r\n"));
  Fake.CancelSave();
  User.Clicks(Form.SpeedButton2);
  ChoosePostProcessor(plain);
  Generate(Out("again"));
  EXPECT_EQ(ReadBinaryFile(Out("again.tap")), "N1 (AGAIN)\r\nN2 X0.5\r\nN3 X0\r\nN4 X1\r\n");
}

TEST_F(GenerationCommandTest, TheNextProgramsHeaderShowsTheLastMoveOfTheProgramBefore) {
  OpenJob();
  Generate(Out("first"));
  // A header that shows the last move of the run before: the first run's ends at X 1 Y 0.5.
  ChoosePostProcessor(WriteFile("pp/last.pkp", "{header\r\n([xa] [ya] [sl])\r\n}\r\n{pgmend\r\n([xa] [ya] [sl])\r\n}\r\n"));
  // The toolpath of another picture runs its job from the same start, and leaves nothing
  // for the next program.
  OpenPicture(WriteFile("pic/one.bmp", BuildBmp(OneBitBmp({"10"}))));
  User.Clicks(Form.SpeedButton10);
  ASSERT_NE(Form.Toolpath.Moves(), nullptr);
  EXPECT_EQ(Form.State.Carry.Variables.Get(Slot::Xa), "1");
  struct Case { const char* Name; const char* Program; };
  for (Case c : {Case{"second", "(1 0.5 1)\r\nG0 X0.5 Y0\r\n(0.5 0 0.5)\r\n"},
                 Case{"third", "(0.5 0 0.5)\r\nG0 X0.5 Y0\r\n(0.5 0 0.5)\r\n"}}) {
    SCOPED_TRACE(c.Name);
    Generate(Out(c.Name));
    EXPECT_EQ(ReadBinaryFile(Out(std::string(c.Name) + ".nc")), c.Program);
  }
}

TEST_F(GenerationCommandTest, AnEmptyExtensionGivesABarePattern) {
  OpenJob("{header\r\n([pname])\r\n}\r\n");
  Generate(Out("prog"));
  EXPECT_EQ(Fake.Dialogs.back().Dialog.Filter, W("G-kód fájl  (*.)|*."));
  EXPECT_EQ(ReadBinaryFile(Out("prog.")), "(PROG)\r\n");
}

TEST_F(GenerationCommandTest, ACancelledDialogWritesNothingButTheFormatIsApplied) {
  OpenJob();
  for (bool cancel : {true, false}) {
    if (cancel) Fake.CancelSave(); else Fake.AnswerSave("");
    User.Clicks(Form.SpeedButton2);
  }
  EXPECT_EQ(Form.State.Format.OutputExtension, "nc");
  EXPECT_TRUE(fs::is_empty(Out("").parent_path()));
  EXPECT_EQ(Form.State.Directories.ProgramFolder, "");
  EXPECT_EQ(Form.Label31.Caption(), " 0:00:00:00");
  EXPECT_EQ(Fake.Beeps, 0);
  EXPECT_TRUE(Fake.Messages.empty());
}

TEST_F(GenerationCommandTest, AnOutputFileThatCannotBeCreatedShowsOnlyTheAccessMessage) {
  OpenJob();
  Form.Label31.SetCaption("before");
  // A name that leaves no room for the temporary file beside it.
  Generate(Out(std::string(250, 'x')));
  EXPECT_EQ(Fake.Log, (std::vector<std::string>{"SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc"),
                                                "MessageDlg Error: " + W("Hozzáférést valami akadályozza!")}));
  EXPECT_EQ(Form.Label31.Caption(), "before");
  EXPECT_TRUE(fs::is_empty(Out("").parent_path()));
}

TEST_F(GenerationCommandTest, ACancelledRunLeavesNoFileAndAnOldProgramAsItWas) {
  // Enough rows that the reading threads are ahead of the run when it stops.
  BmpSpec layout = OneBitBmp(std::vector<std::string>(2000, std::string(64, '0')));
  OpenPicture(WriteFile("pic/pic.bmp", BuildBmp(layout)));
  ChoosePostProcessor(WriteFile("pp/small.pkp", SmallPostProcessor));
  Form.GenerationOptions.Reading.BandBytes = 64;
  Form.GenerationOptions.Reading.Workers = 2;
  WriteFile("out/old.nc", "the program before\r\n");
  Form.Label31.SetCaption("before");
  Fake.Log.clear();

  Fake.WhileProgress = [&](const ProgressCall& call) {
    // What a person does meanwhile is not taken: no dialog, no change of a field.
    App.RunCommand([&] { Form.SpeedButton8.Click(); });
    App.RunCommand([&] { Form.Edit1.SetText("17"); });
    return call.Done < 10;  // Cancel, at the tenth row
  };
  for (const char* name : {"old", "new"}) {
    SCOPED_TRACE(name);
    Fake.Progress.clear();
    if (std::string(name) == "old") Fake.AnswerQuestion(true);  // replace it: the run then stops
    Generate(Out(name));
    EXPECT_EQ(Fake.Progress.size(), 10u);
  }

  EXPECT_EQ(ReadBinaryFile(Out("old.nc")), "the program before\r\n");
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(Out("").parent_path())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"old.nc"});
  // Stopped as asked: no box, no time, no success message; the display went each time.
  EXPECT_EQ(Fake.Log, (std::vector<std::string>{"SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc"),
                                                "Ask YesNo: " + Out("old.nc").string() + W(" már létezik. Felülírja?"),
                                                "SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc")}));
  EXPECT_EQ(Fake.ProgressEnds, 2);
  EXPECT_EQ(Form.Label31.Caption(), "before");
  EXPECT_EQ(Form.Edit1.Text(), "1");
  EXPECT_FALSE(App.Busy());
}

TEST_F(GenerationCommandTest, ACancelInEveryStepOfTheShortestOrderKeepsTheOldProgram) {
  // Dots a column apart on every other row, 300 of them, machined one by one: enough for
  // the order's search to report its progress many times.
  std::vector<std::string> rows;
  for (int y = 0; y < 40; ++y) rows.push_back(y % 2 ? std::string(30, '0') : std::string(15, '1') + std::string(15, '0'));
  OpenPicture(WriteFile("pic/dots.bmp", BuildBmp(OneBitBmp(rows))));
  ChoosePostProcessor(WriteFile("pp/small.pkp", SmallPostProcessor));
  User.Clicks(Form.CheckBox12);  // every point on its own
  User.Clicks(Form.ShortestOrderBox);
  Form.Label31.SetCaption("before");
  for (const std::string* step : {&Texts.ProgressGathering, &Texts.ProgressOrdering, &Texts.ProgressWriting}) {
    SCOPED_TRACE(*step);
    WriteFile("out/old.nc", "the program before\r\n");
    Fake.Log.clear();
    Fake.ProgressSteps.clear();
    int reports = 0;
    Fake.WhileProgress = [&](const ProgressCall&) {
      // Cancel at the first report of the step.
      return Fake.ProgressSteps.empty() || Fake.ProgressSteps.back() != *step || ++reports < 1;
    };
    Fake.AnswerQuestion(true);  // replace it
    Generate(Out("old"));
    EXPECT_EQ(Fake.ProgressSteps.back(), *step);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(ReadBinaryFile(Out("old.nc")), "the program before\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Out("").parent_path()), fs::directory_iterator()), 1);
    EXPECT_EQ(Fake.Log, (std::vector<std::string>{"SaveFileDialog: " + W("G-kód fájl  (*.nc)|*.nc"),
                                                  "Ask YesNo: " + Out("old.nc").string() + W(" már létezik. Felülírja?")}));
    EXPECT_EQ(Form.Label31.Caption(), "before");
    EXPECT_FALSE(App.Busy());
  }
}

TEST_F(GenerationCommandTest, AnUnknownEstimateStillWritesTheProgram) {
  OpenJob();
  SetTextSilently(Form.Edit21, "0");  // no X acceleration
  Generate(Out("pic"));
  EXPECT_TRUE(fs::exists(Out("pic.nc")));
  EXPECT_EQ(Form.Label31.Caption(), " ismeretlen");
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{W("Kód sikeresen mentve.")});
}

TEST_F(GenerationCommandTest, ATimeInputThatIsNoNumberStopsBeforeAnyFile) {
  OpenJob();
  SetTextSilently(Form.Edit24, "1.2.3");
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{W("XY időszorzó: '1.2.3' nem szám")});
  EXPECT_TRUE(fs::is_empty(Out("").parent_path()));
  EXPECT_EQ(Form.Label31.Caption(), " 0:00:00:00");
  EXPECT_TRUE(Fake.Messages.empty());
}

TEST_F(GenerationCommandTest, TheRunsWarningIsShownInABox) {
  // A picture that is not one-bit by the time of the run.
  OpenPicture(WritePicture("pic/colour.bmp", 4, 2));
  WritePicture("pic/colour.bmp", 4, 2, 24);
  ChoosePostProcessor(WriteFile("pp/small.pkp", SmallPostProcessor));
  Fake.Boxes.clear();
  Generate(Out("colour"));
  EXPECT_EQ(Fake.Boxes, (std::vector<ShownBox>{{MsgDlgType::Warning, Texts.MsgNotOneBit}}));
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{Texts.MsgProgramSaved});
}

TEST_F(GenerationCommandTest, APictureCutShortIsRefusedAndAnExistingProgramStays) {
  const EnglishTexts english;
  OpenJob();
  // The picture loses its last row after it was opened.
  const fs::path picture = Form.State.Picture.PicturePath;
  fs::resize_file(picture, 62 + 4);
  WriteFile(Out("pic.nc"), "yesterday's program");
  Fake.AnswerQuestion(true);  // replace it
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{"'pic.bmp' ends after 1 of 2 rows"});
  EXPECT_EQ(ReadBinaryFile(Out("pic.nc")), "yesterday's program");
  EXPECT_TRUE(Fake.Messages.empty());

  // Opening it again refuses it at once; the job keeps the picture it had.
  Fake.AnswerOpen(picture);
  User.Clicks(Form.SpeedButton8);
  EXPECT_EQ(Fake.Exceptions.back(), "'pic.bmp' ends after 1 of 2 rows");
  EXPECT_EQ(Form.State.Picture.PictureHeight, 2);
}

TEST_F(GenerationCommandTest, AnExistingProgramIsReplacedOnlyWhenTheUserSaysSo) {
  OpenJob();
  WriteFile(Out("pic.nc"), "yesterday's program");
  const std::string question = TextOfPath(Out("pic.nc")) + W(" már létezik. Felülírja?");
  // Asked for the file that would be written, with its extension; No writes nothing.
  Fake.AnswerQuestion(false);
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Questions, (std::vector<AskedQuestion>{{Question::YesNo, question}}));
  EXPECT_EQ(ReadBinaryFile(Out("pic.nc")), "yesterday's program");
  EXPECT_EQ(std::distance(fs::directory_iterator(Out("").parent_path()), fs::directory_iterator()), 1);
  EXPECT_TRUE(Fake.Messages.empty());
  EXPECT_EQ(Form.Label31.Caption(), " 0:00:00:00");

  Fake.AnswerQuestion(true);
  Generate(Out("pic.nc"));
  EXPECT_EQ(Fake.Questions.back(), (AskedQuestion{Question::YesNo, question}));
  EXPECT_EQ(ReadBinaryFile(Out("pic.nc")).substr(0, 15), "(PIC pic.bmp)\r\n");
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{W("Kód sikeresen mentve.")});
}

TEST_F(GenerationCommandTest, ValuesNoControllerTakesAreListedInOneBoxBeforeTheRun) {
  OpenJob();
  SetTextSilently(Form.Edit4, "0");
  SetTextSilently(Form.Edit9, "0");
  SetTextSilently(Form.Edit13, "5");
  const std::string listed = W("Ezeket az értékeket a vezérlő nem fogadja el:\r\n"
                               "XY előtolás: 0 nem nagyobb nullánál\r\n"
                               "X raszter: 0 nem nagyobb nullánál\r\n"
                               "Z fúr. mélys.: 5 nincs a biztonsági szint (2) alatt");
  // Cancel: nothing is written, not even a question about the file.
  WriteFile(Out("pic.nc"), "yesterday's program");
  Fake.AnswerQuestion(false);
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Questions, (std::vector<AskedQuestion>{{Question::ContinueCancel, listed}}));
  EXPECT_EQ(ReadBinaryFile(Out("pic.nc")), "yesterday's program");
  EXPECT_TRUE(Fake.Messages.empty());

  // Continue: the run goes on as the user asked, after the question about the file.
  Fake.AnswerQuestion(true);
  Fake.AnswerQuestion(true);
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Questions.size(), 3u);
  EXPECT_EQ(Fake.Questions[2].Kind, Question::YesNo);
  EXPECT_NE(ReadBinaryFile(Out("pic.nc")), "yesterday's program");
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{W("Kód sikeresen mentve.")});
}

TEST_F(GenerationCommandTest, AFieldThatIsNoNumberIsNamedByItsLabelInUse) {
  OpenJob();
  Form.Label8.SetCaption("Pitch  X:");
  SetTextSilently(Form.Edit9, "");
  SetTextSilently(Form.Edit21, "x");  // an acceleration: named by its group and axis
  Generate(Out("pic"));
  EXPECT_EQ(Fake.Exceptions, std::vector<std::string>{W("Pitch X: '' nem szám\r\nGyorsulás X: 'x' nem szám")});
  EXPECT_TRUE(fs::is_empty(Out("").parent_path()));
}

TEST_F(GenerationCommandTest, TheWindowsBoxesAndFieldsAreWhatTheRunUses) {
  OpenJob();
  User.Clicks(Form.CheckBox3);   // zero point 3
  User.Clicks(Form.CheckBox8);   // right to left
  User.Clicks(Form.CheckBox14);  // M04
  User.Clicks(Form.CheckBox24);  // dwell
  SetTextSilently(Form.Edit1, "12");
  const RunContext run = PrepareJob(Form.JobFromWindow(Out("pic").string()));
  EXPECT_EQ(run.Options.ZeroPoint, ZeroPointAt::UpperRight);
  EXPECT_EQ(run.Options.ScanMode, ScanDirection::RightToLeft);
  EXPECT_TRUE(run.Options.DwellOn);
  EXPECT_EQ(run.Variables.Get(Slot::M34), "4");
  EXPECT_EQ(run.Variables.Get(Slot::M78), "9");
  EXPECT_EQ(run.Variables.Get(Slot::Tnum), "12");
}

TEST_F(GenerationCommandTest, TheOrderBoxChoosesTheOrderAndAKeptRowsOrderIsToldWithTheMessage) {
  OpenJob();
  // Dots at both ends of the first and the last row: shorter taken in a turn than row by row.
  OpenPicture(WriteFile("pic/corners.bmp", BuildBmp(OneBitBmp({"0110", "1111", "0110"}))));
  // Far apart, so that the travel takes seconds.
  User.Replaces(Form.Edit9, "200");
  User.Replaces(Form.Edit10, "200");
  Generate(Out("rows"));
  EXPECT_FALSE(Form.State.LastRun->Order.Asked);
  const std::string rowsTime = Form.Label31.Caption(), rowsTravelTime = Form.TravelTime.Caption();
  EXPECT_TRUE(Fake.ProgressSteps.empty());  // the rows order names no step
  User.Clicks(Form.ShortestOrderBox);
  Generate(Out("shortest"));
  EXPECT_EQ(Form.JobFromWindow({}).Order.Order, MoveOrder::Shortest);
  EXPECT_TRUE(Form.State.LastRun->Order.Reordered);
  EXPECT_LT(Form.State.LastRun->Order.OrderTravel, Form.State.LastRun->Order.RowsTravel);
  EXPECT_NE(ReadBinaryFile(Out("shortest.nc")), ReadBinaryFile(Out("rows.nc")));
  // The progress named each step; the message says what the order gained, and the time
  // with the travel went down while the estimate, which counts no travel, did not.
  EXPECT_EQ(Fake.ProgressSteps,
            (std::vector<std::string>{Texts.ProgressGathering, Texts.ProgressOrdering, Texts.ProgressWriting}));
  EXPECT_EQ(Fake.Messages.back(),
            Texts.MsgProgramSaved + "\r\n" +
                FormatText(Texts.MsgOrderGain, {FormatDuration(Form.State.LastRun->Order.OrderTravel),
                                                FormatDuration(Form.State.LastRun->Order.RowsTravel), "4"}));
  EXPECT_NE(Form.TravelTime.Caption(), rowsTravelTime);
  EXPECT_LT(ParseEstimate(Form.TravelTime.Caption()), ParseEstimate(rowsTravelTime));
  EXPECT_GE(ParseEstimate(Form.Label31.Caption()), ParseEstimate(rowsTime));

  // One stroke has no shorter order: the rows order is written, and the message says why.
  OpenPicture(WriteFile("pic/stroke.bmp", BuildBmp(OneBitBmp({"1111", "1001"}))));
  Fake.Log.clear();
  Fake.Messages.clear();
  Generate(Out("stroke"));
  EXPECT_TRUE(Form.State.LastRun->Order.Asked);
  EXPECT_FALSE(Form.State.LastRun->Order.Reordered);
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{Texts.MsgProgramSaved + "\r\n" + Texts.MsgOrderNotShorter});
  EXPECT_TRUE(Fake.Boxes.empty());
  User.Clicks(Form.ShortestOrderBox);
  Generate(Out("stroke-rows"));
  const auto moves = [](const std::string& program) { return program.substr(program.find("\r\n")); };
  EXPECT_EQ(moves(ReadBinaryFile(Out("stroke-rows.nc"))), moves(ReadBinaryFile(Out("stroke.nc"))));
  EXPECT_EQ(Fake.Messages.back(), Texts.MsgProgramSaved);
}

TEST_F(GenerationCommandTest, AWholeRunWritesWhatTheBatchProgramWrites) {
  const fs::path source = PELK_SOURCE_DIR;
  const fs::path picture = source / "tests/data/bmp-samples/imagemagick_mono__pat37x23.bmp";
  const fs::path postProcessor = source / "examples/iso-numbered.pkp";
  OpenPicture(picture);
  ChoosePostProcessor(postProcessor);
  Generate(Out("pat"));

  fs::create_directory(Folder.Path() / "batch");
  const ProgramResult batch = RunProgram(PELK_GEN_PATH, {"--picture", Utf8Of(picture), "--post-processor",
                                                         Utf8Of(postProcessor), "--output",
                                                         Utf8Of(Folder.Path() / "batch" / "pat"), "--messages", "c"});
  ASSERT_EQ(batch.Status, 0) << batch.Err;

  const std::string program = ReadBinaryFile(Out("pat.nc"));
  EXPECT_EQ(program, ReadBinaryFile(Folder.Path() / "batch" / "pat.nc"));
  EXPECT_EQ(program.substr(0, 8), "%\r\n(PAT)");
  // The batch program's last line is the estimate.
  std::string out = batch.Out;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  EXPECT_EQ(Form.Label31.Caption(), out.substr(out.rfind('\n') + 1));
  // And the time with the travel is the batch program's.
  const std::string withTravel = "Machining time with the travel between moves (days:hours:minutes:seconds): ";
  const std::size_t line = out.find(withTravel);
  ASSERT_NE(line, std::string::npos) << out;
  const std::size_t value = line + withTravel.size();
  EXPECT_EQ(Form.TravelTime.Caption(), out.substr(value, out.find('\n', value) - value));
  EXPECT_EQ(Fake.Messages, std::vector<std::string>{W("Kód sikeresen mentve.")});
  EXPECT_TRUE(Fake.Boxes.empty());
  EXPECT_TRUE(Fake.Exceptions.empty());
}

}  // namespace
}  // namespace pelk
