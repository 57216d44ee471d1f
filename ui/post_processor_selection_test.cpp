// Choosing the post-processor: the dialog, the load, the status text, and what a failed
// load leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "postprocessor/post_processor_file.h"
#include "settings/directory_memory.h"
#include "ui/window_test_fixture.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// The first file fills the sections, the status text, the remembered path and the folder. The
// second shows that loading goes section by section over what is already there instead of starting
// from empty.
TEST_F(WindowTest, ChoosingAPostProcessorLoadsAndNamesIt) {
  const fs::path path = WriteFile("pp/mill.pkp", SmallPostProcessor);
  ChoosePostProcessor(path);

  EXPECT_EQ(Fake.Dialogs, (std::vector<DialogRequest>{
                              {DialogKind::Open, FileDialog{{}, "Pelk posztprocesszor (*.pkp)|*.pkp", "", false}}}));
  EXPECT_TRUE(Form.State.PostProcessorLoaded);
  // A section keeps its closing brace as its last line, so one command line gives two entries.
  EXPECT_EQ(Form.State.PostProcessor[Section::ProgramEnd], (std::vector<std::string>{"M30", "}"}));
  EXPECT_EQ(Form.StatusBar2.PanelText(0), " Posztp.:mill.pkp");
  EXPECT_EQ(Form.State.Directories.PostProcessorPath, path.string());
  EXPECT_EQ(Form.State.Directories.PostProcessorFolder, path.parent_path().string());
  EXPECT_EQ(fs::current_path(), path.parent_path());

  // The next dialog starts in that folder; a file without a pgmend section keeps the
  // lines of the one before.
  const fs::path second = WriteFile("other/plain.pkp", "{header\r\n%\r\n}\r\n");
  ChoosePostProcessor(second);
  EXPECT_EQ(Fake.Dialogs.back().Dialog.InitialDir, path.parent_path());
  EXPECT_EQ(Form.State.PostProcessor[Section::Header], (std::vector<std::string>{"%", "}"}));
  // The second file has a header but no program end, so these lines are still those of mill.pkp.
  EXPECT_EQ(Form.State.PostProcessor[Section::ProgramEnd], (std::vector<std::string>{"M30", "}"}));
  EXPECT_EQ(Form.StatusBar2.PanelText(0), " Posztp.:plain.pkp");
  EXPECT_TRUE(Fake.Exceptions.empty());
}

// Without a choice the command returns before LoadSelectedPostProcessor, which is what sets the
// path, the flag and the status text.
TEST_F(WindowTest, CancellingThePostProcessorDialogChangesNothing) {
  Fake.CancelOpen();
  User.Clicks(Form.SpeedButton9);
  EXPECT_FALSE(Form.State.PostProcessorLoaded);
  EXPECT_EQ(Form.State.Directories.PostProcessorPath, "");
  EXPECT_EQ(Form.State.Directories.PostProcessorFolder, "");
  EXPECT_TRUE(Form.State.PostProcessor[Section::Header].empty());
  EXPECT_EQ(Form.StatusBar2.PanelText(0), "");
}

// LoadSelectedPostProcessor stores the path first and sets the flag and the status text after the
// load. An exception in between therefore leaves the new path beside the flag and text of the last
// good load.
TEST_F(WindowTest, AFailedLoadKeepsTheLoadedFlagAndStatusButRemembersThePath) {
  // A header of 25 lines with no closing brace, more than the loader accepts.
  std::string tooLong = "{header\r\n";
  for (int i = 0; i < 25; ++i) tooLong += "line\r\n";
  struct Case { const char* What; bool LoadedBefore; };
  // The missing file is tried with and without an earlier good load, since the flag must keep
  // either value and not simply become false.
  for (Case c : {Case{"missing", false}, Case{"missing", true}, Case{"too long", true}}) {
    SCOPED_TRACE(testing::Message() << c.What << (c.LoadedBefore ? " after a good one" : " first"));
    // A new form for each case, so that a flag or section loaded in one does not carry over to the
    // next.
    NewForm();
    Form.StatusBar2.SetPanelText(0, "");
    if (c.LoadedBefore) ChoosePostProcessor(WriteFile("good/mill.pkp", SmallPostProcessor));
    // Taken after the optional good load and before the bad one; these are the values the failed
    // load must leave.
    const std::vector<std::string> header = Form.State.PostProcessor[Section::Header];
    const std::string status = Form.StatusBar2.PanelText(0);
    Fake.Exceptions.clear();

    // The missing file gets just a path, while the one that is too long is really written.
    const fs::path bad = std::string(c.What) == "missing" ? Folder.Path() / "bad" / "gone.pkp"
                                                          : WriteFile("bad/gone.pkp", tooLong);
    // The folder has to exist in both cases, so that in the first one the file is the sole thing
    // missing.
    fs::create_directories(bad.parent_path());
    ChoosePostProcessor(bad);
    EXPECT_EQ(Fake.Exceptions.size(), 1u);
    EXPECT_EQ(Form.State.Directories.PostProcessorPath, bad.string());
    EXPECT_EQ(Form.State.Directories.PostProcessorFolder, bad.parent_path().string());
    EXPECT_EQ(Form.State.PostProcessorLoaded, c.LoadedBefore);
    EXPECT_EQ(Form.StatusBar2.PanelText(0), status);
    // Even the file that fails part way through its header leaves the section as it was; no line
    // of it reaches the state.
    EXPECT_EQ(Form.State.PostProcessor[Section::Header], header);
  }
}

// The path goes straight to LoadSelectedPostProcessor. That sets the flag, the status text and the
// path as a chosen file does, but it does not touch the remembered folder, which is set when a
// dialog's choice is accepted.
TEST_F(WindowTest, APostProcessorIsLoadedByPathWithoutTheDialog) {
  // As start-up loads the one chosen last.
  const fs::path path = WriteFile("pp/start.pkp", SmallPostProcessor);
  App.RunCommand([&] { Form.LoadSelectedPostProcessor(path.string()); });
  EXPECT_TRUE(Form.State.PostProcessorLoaded);
  EXPECT_EQ(Form.StatusBar2.PanelText(0), " Posztp.:start.pkp");
  EXPECT_EQ(Form.State.Directories.PostProcessorPath, path.string());
  EXPECT_TRUE(Fake.Dialogs.empty());
}

}  // namespace
}  // namespace pelk
