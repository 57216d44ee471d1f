// Every file the system writes, written when the disk fills part way (the test seam in
// model/files.h), into a folder that does not exist and over a folder of the target's name:
// an existing file stays byte for byte, no temporary file is left beside it, and the
// failure is one clear message naming the file (through the window: one error box and no
// success message).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "generation/generation_run.h"
#include "job/job.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/parameter_set.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "settings/directory_memory.h"
#include "settings/language_file.h"
#include "settings/settings_record.h"
#include "testing/bmp_builder.h"
#include "testing/sample_texts.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"
#include "testing/thrown_message.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// Makes the writes fail once `bytes` more bytes have been written, until destroyed.
class DiskFullAfter {
 public:
  explicit DiskFullAfter(std::uint64_t bytes) {
    WriteFaults.Active = true;
    WriteFaults.FailAfterBytes = bytes;
  }
  ~DiskFullAfter() { WriteFaults = {}; }
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;
};

// Every move written with a long comment, so that a program of a few thousand moves
// takes several writes of both scan paths.
constexpr const char* CommentedMoves =
    "{format\r\n[ext]nc\r\n[seq]N|10|1|\r\n}\r\n{header\r\n%\r\n([pname])\r\n}\r\n"
    "{moving\r\n[n] G0 X[xa] Y[ya] (a comment long enough to make the program take several writes)\r\n"
    "[n] G1 Z[zd] F[fz]\r\n[n] G0 Z[za]\r\n}\r\n{pgmend\r\n[n] M30\r\n%\r\n}\r\n";

constexpr const char* OldContent = "the file of yesterday\r\n";

class WriteFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSingleInstances();
    Texts = SampleEnglishTexts();  // the messages in their English wording
    Folder.Enter();
  }
  void TearDown() override {
    WriteFaults = {};
    Texts = DefaultLanguageTexts();
  }

  static std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The generation command's steps for the checkerboard picture; false when the program
  // file could not be created (Blocked then holds the message and the reason).
  bool Generate(ScanPath path) {
    const WriteFaultInjection faults = WriteFaults;  // the disk that fills stays
    ResetSingleInstances();
    Texts = SampleEnglishTexts();
    WriteFaults = faults;
    Job job;
    LoadPostProcessorText(CommentedMoves, "moves.pkp", job.PostProcessor);
    job.PicturePath = (Folder.Path() / "picture.bmp").string();
    job.Parameters = DefaultParameters();
    job.Output = "part";
    RunOptions options;
    options.Path = path;
    options.TimeTravel = false;
    RunCallbacks callbacks;
    callbacks.AccessBlocked = [this](const std::string& text, const std::string& reason) {
      Blocked.push_back(text + " / " + reason);
    };
    return pelk::Generate(job, options, callbacks).Written;
  }

  static void WriteCheckerboard() {
    std::vector<std::string> rows;
    for (int r = 0; r < 150; ++r) {
      std::string row;
      for (int c = 0; c < 200; ++c) row += (r + c) % 2 ? '1' : '0';
      rows.push_back(row);
    }
    WriteBinaryFile("picture.bmp", BuildBmp(OneBitBmp(rows)));
  }

  TempFolder Folder;
  std::vector<std::string> Blocked;
};

TEST_F(WriteFaultsTest, AProgramCutShortLeavesTheOldProgramAndOneMessage) {
  WriteCheckerboard();
  for (ScanPath path : {ScanPath::Fast, ScanPath::Straightforward}) {
    SCOPED_TRACE(path == ScanPath::Fast ? "fast" : "straightforward");
    ASSERT_TRUE(Generate(path));
    const std::string program = ReadWholeFile("part.nc");
    ASSERT_GT(program.size(), 1500000u);  // more than one buffer of either path

    WriteBinaryFile("part.nc", OldContent);
    for (std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{9}, std::uint64_t{300000},
                                 std::uint64_t{program.size() / 2}, std::uint64_t{program.size() - 1}}) {
      SCOPED_TRACE(budget);
      Blocked.clear();
      DiskFullAfter full(budget);
      EXPECT_EQ(ThrownMessage<InOutError>([&] { Generate(path); }),
                "The disk is full: cannot write file \"part.nc\".");
      EXPECT_TRUE(Blocked.empty());
      EXPECT_EQ(ReadBinaryFile("part.nc"), OldContent);
      EXPECT_EQ(Entries(), (std::vector<std::string>{"part.nc", "picture.bmp"}));
    }
    // Room for exactly the program: it replaces the old one.
    {
      DiskFullAfter full(program.size());
      EXPECT_TRUE(Generate(path));
    }
    EXPECT_EQ(ReadBinaryFile("part.nc"), program);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"part.nc", "picture.bmp"}));
  }
}

TEST_F(WriteFaultsTest, AProgramThatCannotBeCreatedShowsTheAccessMessage) {
  WriteCheckerboard();
  const std::string blocked = SampleEnglishTexts().MsgAccessBlocked;
  // The output name is a folder, with a file in it.
  fs::create_directory("part.nc");
  WriteBinaryFile("part.nc/inside", OldContent);
  for (ScanPath path : {ScanPath::Fast, ScanPath::Straightforward}) {
    Blocked.clear();
    EXPECT_FALSE(Generate(path));
    EXPECT_EQ(Blocked, std::vector<std::string>{blocked + " / Cannot create file \"part.nc\". Is a directory"});
    EXPECT_EQ(Entries(), (std::vector<std::string>{"part.nc", "picture.bmp"}));
    EXPECT_EQ(ReadBinaryFile("part.nc/inside"), OldContent);
  }
#if !defined(_WIN32)  // Windows does not let the current folder of a process be removed
  // The current folder is removed while the program runs.
  fs::create_directory("gone");
  fs::current_path("gone");
  fs::remove(Folder.Path() / "gone");
  for (ScanPath path : {ScanPath::Fast, ScanPath::Straightforward}) {
    Blocked.clear();
    EXPECT_FALSE(Generate(path));
    EXPECT_EQ(Blocked,
              std::vector<std::string>{blocked + " / Cannot create file \"part.nc\". No such file or directory"});
  }
  fs::current_path(Folder.Path());
#endif
}

// The files written whole: settings files, the default settings Pelk.init, the folder
// memory InitDirs.dirs and the language texts Labels.txt, each by its own writer.
struct WholeFile {
  const char* Name;
  std::function<void()> Write;
};

std::vector<WholeFile> WholeFiles() {
  SettingsRecord record = RecordOfParameters(DefaultParameters());
  record.Fields[6] = "7";
  DirectoryMemory memory{"/pictures", "/post-processors", "/programs", "/settings", "/post-processors/iso.pkp"};
  LanguageFileTexts texts;
  texts.Texts = DefaultLanguageTexts();
  texts.Captions[0] = "X raster:";
  return {
      {"job.init", [record] { WriteSettingsRecord("job.init", record); }},
      {"Pelk.init", [record] { WriteSettingsRecord("Pelk.init", record); }},
      {"InitDirs.dirs", [memory] { WriteDirectoryMemory(memory); }},
      {"Labels.txt", [texts] { WriteLanguageFile(LabelsFileName, texts); }},
      {"notes.txt", [] { WriteWholeFile("notes.txt", "one line\r\n"); }},
  };
}

TEST_F(WriteFaultsTest, AFileWrittenWholeKeepsTheOldOneWhenTheDiskFills) {
  for (const WholeFile& file : WholeFiles()) {
    SCOPED_TRACE(file.Name);
    file.Write();
    const std::string content = ReadBinaryFile(file.Name);
    WriteBinaryFile(file.Name, OldContent);
    for (std::uint64_t budget : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{content.size() / 2},
                                 std::uint64_t{content.size() - 1}}) {
      SCOPED_TRACE(budget);
      DiskFullAfter full(budget);
      EXPECT_EQ(ThrownMessage<InOutError>([&] { file.Write(); }),
                "The disk is full: cannot write file \"" + std::string(file.Name) + "\".");
      EXPECT_EQ(ReadBinaryFile(file.Name), OldContent);
      EXPECT_EQ(Entries(), std::vector<std::string>{file.Name});
    }
    {
      DiskFullAfter full(content.size());
      file.Write();
    }
    EXPECT_EQ(ReadBinaryFile(file.Name), content);
    EXPECT_EQ(Entries(), std::vector<std::string>{file.Name});
    fs::remove(file.Name);
  }
}

TEST_F(WriteFaultsTest, AFileThatCannotBeCreatedIsOneErrorNamingIt) {
  for (const WholeFile& file : WholeFiles()) {
    SCOPED_TRACE(file.Name);
    // A folder of the file's name, with a file in it: both stay.
    fs::create_directory(file.Name);
    WriteBinaryFile(fs::path(file.Name) / "inside", OldContent);
    EXPECT_EQ(ThrownMessage<InOutError>([&] { file.Write(); }),
              "Cannot create file \"" + std::string(file.Name) + "\". Is a directory");
    EXPECT_EQ(Entries(), std::vector<std::string>{file.Name});
    EXPECT_EQ(ReadBinaryFile(fs::path(file.Name) / "inside"), OldContent);
    fs::remove_all(file.Name);

#if !defined(_WIN32)  // Windows does not let the current folder of a process be removed
    // The current folder is removed while the program runs: nothing can be created.
    fs::create_directory("gone");
    fs::current_path("gone");
    fs::remove(Folder.Path() / "gone");
    EXPECT_EQ(ThrownMessage<InOutError>([&] { file.Write(); }),
              "Cannot create file \"" + std::string(file.Name) + "\". No such file or directory");
    fs::current_path(Folder.Path());
#endif
    EXPECT_TRUE(Entries().empty());
  }
}

// The window's commands that write files, with the disk full after a few bytes.
class WriteFaultsInTheWindowTest : public WindowTest {
 protected:
  void TearDown() override { WriteFaults = {}; }

  static std::vector<std::string> EntriesOf(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(WriteFaultsInTheWindowTest, EachCommandShowsOneErrorAndNoSuccess) {
  OpenPicture(WriteFile("pic/part.bmp", BuildBmp(OneBitBmp({"0101", "1010"}))));
  ChoosePostProcessor(WriteFile("pp/small.pkp", SmallPostProcessor));
  int closes = 0;
  Form.OnCloseWindow = [&closes] { ++closes; };
  struct Command {
    const char* Name;
    fs::path File;  // under the test's folder
    std::function<void()> Run;
  };
  const fs::path out = Folder.Path() / "out";
  fs::create_directory(out);
  const std::vector<Command> commands = {
      {"generation", "out/part.nc",
       [&] {
         Fake.AnswerSave(out / "part");
         Fake.AnswerQuestion(true);  // replace the program there
         User.Clicks(Form.SpeedButton2);
       }},
      {"saving settings", "out/job.init", [&] { Fake.AnswerSave(out / "job"); User.Clicks(Form.SpeedButton3); }},
      {"language texts", "out/Labels.txt", [&] { fs::current_path(out); User.Clicks(Form.Image6); }},
      {"exit", "out/Pelk.init", [&] { Form.State.StartDir = out; User.Clicks(Form.SpeedButton5); }},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.Name);
    for (const std::string& name : EntriesOf(out)) fs::remove_all(out / name);
    WriteBinaryFile(Folder.Path() / command.File, OldContent);
    Fake.Exceptions.clear();
    Fake.Messages.clear();
    Fake.Boxes.clear();
    {
      DiskFullAfter full(5);
      command.Run();
    }
    ASSERT_EQ(Fake.Exceptions.size(), 1u);
    // The window says it in its own words.
    EXPECT_EQ(Fake.Exceptions[0].rfind(W("Megtelt a lemez, a fájl nem írható: \""), 0), 0u) << Fake.Exceptions[0];
    EXPECT_NE(Fake.Exceptions[0].find(command.File.filename().string() + "\"."), std::string::npos)
        << Fake.Exceptions[0];
    EXPECT_TRUE(Fake.Messages.empty());
    EXPECT_TRUE(Fake.Boxes.empty());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(ReadBinaryFile(Folder.Path() / command.File), OldContent);
    EXPECT_EQ(EntriesOf(out), std::vector<std::string>{command.File.filename().string()});
  }
}

}  // namespace
}  // namespace pelk
