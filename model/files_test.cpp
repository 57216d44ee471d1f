#include "model/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <istream>
#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#endif

#include "model/errors.h"
#include "model/text_encoding.h"
#include "testing/temp_folder.h"
#include "testing/sample_texts.h"
#include "testing/thrown_message.h"
#include "testing/unreadable_file.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;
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

TEST(ReadOnlyFileTest, ReadsAtAnyOffsetAndStopsAtTheEnd) {
  const EnglishTexts english;
  TempFolder folder;
  const std::string path = (folder.Path() / "data.bin").string();
  WriteBinaryFile(path, "0123456789");
  const ReadOnlyFile file(path);
  EXPECT_EQ(file.Size(), 10u);
  char bytes[16] = {};
  EXPECT_EQ(file.ReadAt(3, bytes, 4), 4u);
  EXPECT_EQ(std::string(bytes, 4), "3456");
  EXPECT_EQ(file.ReadAt(8, bytes, 16), 2u);
  EXPECT_EQ(std::string(bytes, 2), "89");
  EXPECT_EQ(file.ReadAt(10, bytes, 1), 0u);
  EXPECT_EQ(file.ReadAt(1000, bytes, 1), 0u);

  const std::string message =
      ThrownMessage<InOutError>([&] { const ReadOnlyFile missing((folder.Path() / "missing.bmp").string()); });
  EXPECT_EQ(message.rfind("Cannot open file \"", 0), 0u) << message;
  EXPECT_NE(message.find("missing.bmp\". No such file or directory"), std::string::npos) << message;
}

TEST(ReadOnlyFileTest, ItsBufferReadsAndSeeksAsAStream) {
  TempFolder folder;
  const std::string path = (folder.Path() / "data.bin").string();
  WriteBinaryFile(path, "abcdefghijklmnopqrstuvwxyz");
  const ReadOnlyFile file(path);
  ReadOnlyFileBuffer buffer(file, 4);  // smaller than the reads: they go across its refills
  std::istream stream(&buffer);
  char bytes[32] = {};
  EXPECT_TRUE(stream.read(bytes, 10));
  EXPECT_EQ(std::string(bytes, 10), "abcdefghij");
  EXPECT_EQ(stream.tellg(), 10);
  stream.seekg(9);  // back into what was read already
  EXPECT_TRUE(stream.read(bytes, 3));
  EXPECT_EQ(std::string(bytes, 3), "jkl");
  stream.seekg(-2, std::ios::end);
  EXPECT_EQ(stream.tellg(), 24);
  stream.read(bytes, 5);
  EXPECT_EQ(stream.gcount(), 2);
  EXPECT_EQ(std::string(bytes, 2), "yz");
  EXPECT_TRUE(stream.eof());
  EXPECT_FALSE(stream.bad());
  stream.clear();
  stream.seekg(30);  // past the end: nothing to read, and no failure of the file
  EXPECT_FALSE(stream.read(bytes, 1));
  EXPECT_EQ(stream.gcount(), 0);
  EXPECT_FALSE(stream.bad());
}

TEST(ReadOnlyFileTest, AFailedReadMakesTheStreamBad) {
  const EnglishTexts english;
  const UnreadableFile unreadable;
  const ReadOnlyFile& file = unreadable.File();
  ReadOnlyFileBuffer buffer(file);
  std::istream stream(&buffer);
  char byte;
  stream.read(&byte, 1);
  EXPECT_TRUE(stream.bad());
  const std::string message = ThrownMessage<InOutError>([&] { file.ReadAt(0, &byte, 1); });
  EXPECT_EQ(message.rfind("Cannot read file \"", 0), 0u) << message;
}

class AtomicFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder.Path())) names.push_back(entry.path().filename().string());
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

TEST_F(AtomicFileTest, SmallAndLargeWritesKeepTheirOrder) {
  // Small writes go through the stream's buffer, large ones (on Linux, past a file's first
  // GiB) past it in pieces: the bytes are those written, in order, and a write at an
  // offset lands where it is asked to. Pieces from the start, of an odd size, here.
  for (const LargeWriteOptions options : {LargeWriteOptions{}, LargeWriteOptions{0, 4096, 12289}}) {
    SCOPED_TRACE(options.PiecesAfter);
    LargeWrites = options;
    std::string expected;
    const std::string target = Target("out.nc");
    {
      AtomicFile file(target);
      for (const std::size_t size : {std::size_t{7}, std::size_t{70001}, std::size_t{3}, std::size_t{4096},
                                     std::size_t{12289}, std::size_t{1}, std::size_t{4095}}) {
        std::string piece(size, 'a');
        for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (expected.size() + i) % 23);
        file.Write(piece);
        expected += piece;
      }
      file.WriteAt(5, "XYZ");
      expected.replace(5, 3, "XYZ");
      file.Commit();
    }
    LargeWrites = {};
    EXPECT_EQ(ReadWholeFile(target), expected);
  }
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
  const std::string message = ThrownMessage<InOutError>([&] { AtomicFile file(target); });
  EXPECT_NE(message.find("out.nc"), std::string::npos) << message;
  EXPECT_TRUE(Entries().empty());
}

#if !defined(_WIN32)
// Written over an existing file, the new one keeps its permission bits: a settings file
// (written whole and flushed) and a program (left to the cache) alike.
TEST_F(AtomicFileTest, AFileWrittenOverAnotherKeepsItsPermissionBits) {
  const std::string target = Target("job.init");
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(0444)}) {
    for (const FileFlush flush : {FileFlush::ToDisk, FileFlush::Cache}) {
      SCOPED_TRACE(static_cast<int>(mode));
      WriteBinaryFile(target, "old");
      fs::permissions(target, mode);
      AtomicFile file(target, flush);
      file.Write("new");
      file.Commit();
      EXPECT_EQ(ReadWholeFile(target), "new");
      EXPECT_EQ(fs::status(target).permissions(), mode);
      EXPECT_EQ(Entries(), std::vector<std::string>{"job.init"});
      fs::remove(target);
    }
  }
  // A new file gets what the process gives new files.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  WriteWholeFile(target, "new");
  EXPECT_EQ(fs::status(target).permissions(), fs::perms(0666 & ~mask));
}

// A target that is a symbolic link stays one: the file at the end of its links is
// replaced, in its own folder, and no temporary file is left anywhere.
TEST_F(AtomicFileTest, ALinkStaysALinkAndTheFileItPointsToIsReplaced) {
  struct Case {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Links;  // link -> what it holds
    const char* File;                                        // where the links end
  };
  const std::string absolute = (Folder.Path() / "real/job.init").string();
  for (const Case& c : {Case{"beside it", {{"job.init", "real.init"}}, "real.init"},
                        Case{"another folder", {{"job.init", "real/job.init"}}, "real/job.init"},
                        Case{"from a folder up", {{"links/job.init", "../real/job.init"}}, "real/job.init"},
                        Case{"absolute", {{"job.init", absolute.c_str()}}, "real/job.init"},
                        Case{"a chain", {{"job.init", "links/next"}, {"links/next", "../real/job.init"}}, "real/job.init"},
                        Case{"to no file yet", {{"job.init", "real/new.init"}}, "real/new.init"}}) {
    SCOPED_TRACE(c.Name);
    fs::create_directories(Folder.Path() / "real");
    fs::create_directories(Folder.Path() / "links");
    const bool fileExists = std::string(c.Name) != "to no file yet";
    if (fileExists) {
      WriteBinaryFile(Target(c.File), "old");
      fs::permissions(Target(c.File), fs::perms(0640));
    }
    for (const auto& [link, content] : c.Links) fs::create_symlink(content, Target(link));
    const std::string target = Target(c.Links.front().first);

    WriteWholeFile(target, "new");

    for (const auto& [link, content] : c.Links) {
      EXPECT_TRUE(fs::is_symlink(Target(link))) << link;
      EXPECT_EQ(fs::read_symlink(Target(link)), content);
    }
    EXPECT_EQ(ReadWholeFile(Target(c.File)), "new");
    EXPECT_EQ(ReadWholeFile(target), "new");
    if (fileExists) {
      EXPECT_EQ(fs::status(Target(c.File)).permissions(), fs::perms(0640));
    }
    for (const auto& entry : fs::recursive_directory_iterator(Folder.Path())) {
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
    fs::remove_all(Folder.Path() / "real");
    fs::remove_all(Folder.Path() / "links");
    for (const auto& [link, content] : c.Links) fs::remove(Target(link));
  }
}

TEST_F(AtomicFileTest, LinksThatGoRoundInACircleAreAnInOutError) {
  fs::create_symlink("b.init", Target("a.init"));
  fs::create_symlink("a.init", Target("b.init"));
  try {
    WriteWholeFile(Target("a.init"), "new");
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find("a.init\". Too many levels of symbolic links"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_TRUE(fs::is_symlink(Target("a.init")));
}

// A file flushed before it replaces the old one: when the flush fails, the old file stays
// and no temporary file is left. A program is not flushed, so it is written all the same.
TEST_F(AtomicFileTest, AFailedFlushLeavesTheOldFile) {
  const std::string target = Target("Pelk.init");
  WriteWholeFile(target, "old");
  WriteFaults.Active = true;
  WriteFaults.FailAfterBytes = UINT64_MAX;
  WriteFaults.FlushError = EIO;
  {
    const EnglishTexts english;
    EXPECT_EQ(ThrownMessage<InOutError>([&] { WriteWholeFile(target, "new"); }),
              "Cannot write file \"" + target + "\". Input/output error");
  }
  EXPECT_EQ(ReadWholeFile(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"Pelk.init"});

  AtomicFile program(Target("out.nc"), FileFlush::Cache);
  program.Write("G0 X1\r\n");
  program.Commit();
  WriteFaults = {};
  EXPECT_EQ(ReadWholeFile(Target("out.nc")), "G0 X1\r\n");
}
#endif

// An interrupted program (Ctrl+C, a kill, the terminal or console closed) leaves no
// temporary file or folder and every old file as it was, however many it was writing.
TEST_F(AtomicFileTest, AnInterruptedProgramLeavesNoTemporaryFile) {
  std::string folder = Utf8Of(Folder.Path());
#if defined(_WIN32)
  // The death test's program is started anew and runs this test up to EXPECT_EXIT: it
  // finds the folder of its parent here.
  if (const char* parents = std::getenv("PELK_INTERRUPTED_TEST_FOLDER")) folder = parents;
  _putenv_s("PELK_INTERRUPTED_TEST_FOLDER", folder.c_str());
#else
  GTEST_FLAG_SET(death_test_style, "fast");  // a copy of this process: the same folder
#endif
  const auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(PathOf(folder))) names.push_back(Utf8Of(entry.path().filename()));
    return names;
  };
  const std::string target = folder + "/out.nc";
  WriteWholeFile(target, "old");
  const auto interruptedRun = [&](int signal) {
    RemoveTemporaryFilesWhenInterrupted();
    // A temporary folder with a file written whole in it, as a converted picture's raster.
    fs::create_directory(PathOf(folder + "/raster"));
    const RemovedWhenInterrupted rasterFolder(folder + "/raster", true);
    const RemovedWhenInterrupted raster(folder + "/raster/raster.bmp", false);
    WriteWholeFile(folder + "/raster/raster.bmp", "BM");
    AtomicFile program(target, FileFlush::Cache);
    AtomicFile moves(folder + "/out.moves");
    program.Write("G0 X1\r\n");
    moves.Write("1 2\n");
    if (entries().size() != 4) std::_Exit(2);  // the temporary files were not there
#if defined(_WIN32)
    // What the console's handler does on Ctrl+C before the system ends the program.
    (void)signal;
    RemovePendingTemporaryFiles();
    ExitProcess(3);
#else
    raise(signal);
    std::_Exit(4);  // not reached: the signal ends the program
#endif
  };
#if defined(_WIN32)
  EXPECT_EXIT(interruptedRun(0), ::testing::ExitedWithCode(3), "");
#else
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(interruptedRun(signal), ::testing::KilledBySignal(signal), "");
    EXPECT_EQ(entries(), std::vector<std::string>{"out.nc"});
  }
#endif
  EXPECT_EQ(entries(), std::vector<std::string>{"out.nc"});
  EXPECT_EQ(ReadWholeFile(target), "old");
  // Files committed are not touched, and the places of finished files are free again.
  for (int i = 0; i < 40; ++i) WriteWholeFile(target, std::to_string(i));
  RemovePendingTemporaryFiles();
  EXPECT_EQ(ReadWholeFile(target), "39");
#if defined(_WIN32)
  _putenv_s("PELK_INTERRUPTED_TEST_FOLDER", "");  // gone, for a later run in this process
#endif
}

#if defined(_WIN32)
// A full disk, which the C runtime reports as "Invalid argument", is said as on Linux.
TEST_F(AtomicFileTest, AFullDiskIsSaidSo) {
  const std::string target = Target("out.nc");
  WriteWholeFile(target, "old");
  for (const DWORD error : {DWORD{ERROR_DISK_FULL}, DWORD{ERROR_HANDLE_DISK_FULL}}) {
    SCOPED_TRACE(error);
    WriteFaults.Active = true;
    WriteFaults.FailAfterBytes = 3;
    WriteFaults.SystemError = error;
    EXPECT_EQ(ThrownMessage<InOutError>([&] { WriteWholeFile(target, "new content"); }),
              Cp1250FromUtf8("Megtelt a lemez, a fájl nem írható: \"" + target + "\"."));
    WriteFaults = {};
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.nc"});
  }
}
#endif

TEST(ReadWholeFileTest, AMissingFileIsAnInOutErrorNamingIt) {
  const EnglishTexts english;
  EXPECT_EQ(ThrownMessage<InOutError>([&] { ReadWholeFile("/nonexistent/picture.bmp"); }),
            "Cannot open file \"/nonexistent/picture.bmp\". No such file or directory");
}

}  // namespace
}  // namespace pelk
