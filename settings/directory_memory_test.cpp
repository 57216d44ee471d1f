// InitDirs.dirs: five lines read into the directory memory and written back.

#include "settings/directory_memory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/errors.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

TEST(DecodeDirectoryMemoryTest, TakesTheFirstFiveLinesAsStored) {
  struct Case {
    const char* Content;
    bool ReadFailed;
    DirectoryMemory Expected;
    bool Complete;
  };
  const Case cases[] = {
      {"", false, {}, true},
      {"a\r\nb\r\nc\r\n", false, {"a", "b", "c", "", ""}, true},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", false, {"1", "2", "3", "4", "5"}, true},
      {"a\nb\rc", false, {"a", "b", "c", "", ""}, true},
      {" /p q \r\n\r\n\xE9\xFA\r\n", false, {" /p q ", "", "\xE9\xFA", "", ""}, true},
      {"a\r\n\x1A" "b\r\n", false, {"a", "", "", "", ""}, true},
      // What was read before a read failure: the line being read does not count.
      {"a\r\nb\r\npart", true, {"a", "b", "", "", ""}, false},
      {"a\r", true, {"a", "", "", "", ""}, false},
      {"", true, {}, false},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6", true, {"1", "2", "3", "4", "5"}, true},
      {"a\r\n\x1A", true, {"a", "", "", "", ""}, true},  // the file had ended
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(c.Content)) << (c.ReadFailed ? " failed" : ""));
    const DirectoryMemoryRead read = DecodeDirectoryMemory(c.Content, c.ReadFailed);
    EXPECT_EQ(read.Entries, c.Expected);
    EXPECT_EQ(read.Complete, c.Complete);
  }
}

TEST(EncodeDirectoryMemoryTest, WritesFiveLinesWithCrLf) {
  EXPECT_EQ(EncodeDirectoryMemory({}), "\r\n\r\n\r\n\r\n\r\n");
  const DirectoryMemory memory{"/pic", "", "/out put ", "/set", "/pp/x\xE9.pkp"};
  EXPECT_EQ(EncodeDirectoryMemory(memory), "/pic\r\n\r\n/out put \r\n/set\r\n/pp/x\xE9.pkp\r\n");
  EXPECT_EQ(DecodeDirectoryMemory(EncodeDirectoryMemory(memory)).Entries, memory);
}

class DirectoryMemoryFileTest : public ::testing::Test {
 protected:
  DirectoryMemoryFileTest() { Folder.Enter(); }
  TempFolder Folder;
};

TEST_F(DirectoryMemoryFileTest, IsReadAndWrittenInTheCurrentFolder) {
  const DirectoryMemory memory{"a", "b", "c", "d", "e"};
  WriteDirectoryMemory(memory);
  EXPECT_EQ(ReadBinaryFile(Folder.Path() / "InitDirs.dirs"), "a\r\nb\r\nc\r\nd\r\ne\r\n");
  const DirectoryMemoryRead read = ReadDirectoryMemory();
  EXPECT_EQ(read.Entries, memory);
  EXPECT_TRUE(read.Complete);
}

TEST_F(DirectoryMemoryFileTest, AFileThatCannotBeOpenedThrows) {
  EXPECT_THROW(ReadDirectoryMemory(), InOutError);
}

TEST_F(DirectoryMemoryFileTest, AFailedReadIsReportedNotThrown) {
  // A folder of the file's name opens but cannot be read.
  fs::create_directory(Folder.Path() / "InitDirs.dirs");
  const DirectoryMemoryRead read = ReadDirectoryMemory();
  EXPECT_FALSE(read.Complete);
  EXPECT_EQ(read.Entries, DirectoryMemory{});
}

TEST_F(DirectoryMemoryFileTest, AFailedWriteLeavesWhatWasThere) {
  fs::create_directory(Folder.Path() / "InitDirs.dirs");
  EXPECT_THROW(WriteDirectoryMemory({"a", "b", "c", "d", "e"}), InOutError);
  EXPECT_TRUE(fs::is_directory(Folder.Path() / "InitDirs.dirs"));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace pelk
