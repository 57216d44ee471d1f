#include "model/files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/errors.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitTextLinesTest, LinesEndAtCrCrLfOrLoneLf) {
  struct Case {
    const char* Content;
    Lines Expected;
  };
  for (const Case& c : {Case{"", {}}, Case{"a", {"a"}}, Case{"a\r\nb", {"a", "b"}}, Case{"a\r\nb\r\n", {"a", "b"}},
                        Case{"a\rb\n", {"a", "b"}}, Case{"a\n\nb", {"a", "", "b"}}, Case{"\r\n", {""}},
                        Case{"\r\r\n", {"", ""}}, Case{" x \t\r\n", {" x \t"}}, Case{"a\x1A" "b\r\nc", {"a"}},
                        Case{"\x1A", {}}}) {
    SCOPED_TRACE(c.Content);
    EXPECT_EQ(SplitTextLines(c.Content), c.Expected);
  }
}

TEST(FileNameOfTest, TakesThePartAfterTheLastSeparator) {
  EXPECT_EQ(FileNameOf("/img/logo.bmp"), "logo.bmp");
  EXPECT_EQ(FileNameOf("logo.bmp"), "logo.bmp");
  EXPECT_EQ(FileNameOf("dir/"), "");
  EXPECT_EQ(FolderOf("/img/logo.bmp"), "/img");
  EXPECT_EQ(FolderOf("/logo.bmp"), "/");
  EXPECT_EQ(FolderOf("logo.bmp"), "");
}

class AtomicFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) names.push_back(entry.path().filename());
    return names;
  }
  std::string Target(const char* name) const { return (Folder.Path() / name).string(); }
  TempFolder Folder;
};

TEST_F(AtomicFileTest, TheTargetAppearsOnlyWhenCommitted) {
  const std::string target = Target("out.nc");
  {
    AtomicFile file(target);
    file.Write("G0 X1\r\n");
    EXPECT_FALSE(std::filesystem::exists(target));
    file.Commit();
  }
  EXPECT_EQ(ReadWholeFile(target), "G0 X1\r\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.nc"});
}

TEST_F(AtomicFileTest, AFileNeverCommittedLeavesTheOldOneAndNoTemporaryFile) {
  const std::string target = Target("out.nc");
  WriteWholeFile(target, "old");
  {
    AtomicFile file(target);
    file.Write("new, but cut short");
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.nc"});
}

TEST_F(AtomicFileTest, AMissingFolderIsAnInOutErrorNamingTheFile) {
  const std::string target = Target("no such folder/out.nc");
  try {
    AtomicFile file(target);
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("out.nc"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(Entries().empty());
}

TEST(ReadWholeFileTest, AMissingFileIsAnInOutErrorNamingIt) {
  try {
    ReadWholeFile("/nonexistent/picture.bmp");
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"/nonexistent/picture.bmp\". No such file or directory");
  }
}

}  // namespace
}  // namespace pelk
