// File names as users have them: letters outside ASCII (the Hungarian ő and ű among them)
// from the command line and in every file the program reads and writes, and on Windows
// paths with drive letters and backslashes, read-only files and files held open by others.
// The texts of the program ([bmpfile], [pname]) keep their Windows-1250 bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "model/errors.h"
#include "model/files.h"
#include "model/parameter_set.h"
#include "model/text_encoding.h"
#include "settings/settings_record.h"
#include "testing/bmp_builder.h"
#include "testing/run_program.h"
#include "testing/temp_folder.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace pelk {
namespace {

namespace fs = std::filesystem;

constexpr const char* NamesPostProcessor =
    "{format\r\n[ext]nc\r\n}\r\n"
    "{header\r\n([pname]) ([bmpfile])\r\n}\r\n"
    "{moving\r\nX[xa] Y[ya]\r\n}\r\n"
    "{pgmend\r\nM30\r\n}\r\n";

class FileNamesTest : public ::testing::Test {
 protected:
  // A file of the folder, by its UTF-8 name.
  std::string In(const std::string& name) const { return Utf8Of(Folder.Path()) + "/" + name; }
  std::vector<std::string> Names(const std::string& folder = {}) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? Folder.Path() : PathOf(folder))) {
      names.push_back(Utf8Of(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempFolder Folder;
};

TEST_F(FileNamesTest, HungarianNamesComeWholeFromTheCommandLine) {
  fs::create_directories(PathOf(In("képek ő")));
  const std::string picture = In("képek ő/ábra ű.bmp");
  WriteBinaryFile(PathOf(picture), BuildBmp(OneBitBmp({"10", "01"})));
  const std::string postProcessor = In("űrlap.pkp");
  WriteBinaryFile(PathOf(postProcessor), NamesPostProcessor);
  const std::string settings = In("beállítás ő.init");
  ParameterSet parameters = DefaultParameters();
  parameters.Edits[9] = parameters.Edits[10] = "2";
  WriteSettingsRecord(settings, RecordOfParameters(parameters));

  const ProgramResult run = RunProgram(PELK_GEN_PATH, {"--messages", "c", "--picture", picture, "--post-processor",
                                                       postProcessor, "--settings", settings, "--output", In("kész ő.nc"),
                                                       "--write-settings", In("használt ű.init")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "Program written to " + In("kész ő.nc"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"beállítás ő.init", "használt ű.init", "képek ő", "kész ő.nc",
                                               "űrlap.pkp"}));
  // The program's texts are Windows-1250: pname in capitals (A to Z), bmpfile as it is.
  EXPECT_EQ(ReadBinaryFile(PathOf(In("kész ő.nc"))),
            "(K\xE9SZ \xF5) (\xE1" "bra \xFB.bmp)\r\nX0 Y0\r\nX2 Y2\r\nM30\r\n");
  EXPECT_EQ(ReadSettingsRecord(In("használt ű.init")).Fields[8], "2");
}

TEST_F(FileNamesTest, AProgramBesideAPictureOfAHungarianNameTakesItsName) {
  const std::string picture = In("ábra ő.bmp");
  WriteBinaryFile(PathOf(picture), BuildBmp(OneBitBmp({"0"})));
  WriteBinaryFile(PathOf(In("p.pkp")), NamesPostProcessor);
  const ProgramResult run = RunProgram(PELK_GEN_PATH, {"--picture", picture, "--post-processor", In("p.pkp")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBinaryFile(PathOf(In("ábra ő.nc"))), "(\xE1" "BRA \xF5) (\xE1" "bra \xF5.bmp)\r\nX0 Y0\r\nM30\r\n");
}

// pelk-make-picture takes the names whole too, and writes what pelk-gen then machines.
TEST_F(FileNamesTest, PicturesMadeUnderHungarianNames) {
  fs::create_directories(PathOf(In("képek ő")));
  const ProgramResult made = RunProgram(PELK_MAKE_PICTURE_PATH, {"--kind", "logo", "--width", "40", "--height", "20",
                                                                 "--pbm", In("képek ő/igazság ű.pbm"),
                                                                 In("képek ő/ábra ő.bmp")});
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(Names(In("képek ő")), (std::vector<std::string>{"igazság ű.pbm", "ábra ő.bmp"}));
  EXPECT_EQ(ReadBinaryFile(PathOf(In("képek ő/ábra ő.bmp"))).substr(0, 2), "BM");
  const ProgramResult refused = RunProgram(PELK_MAKE_PICTURE_PATH, {"--kind", "logo", "--width", "40", "--height",
                                                                    "20", In("képek ő")});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err, "pelk-make-picture: '" + In("képek ő") + "' is a folder, not a file name\n");
}

TEST_F(FileNamesTest, AMissingFileOfAHungarianNameIsNamedInTheError) {
  WriteBinaryFile(PathOf(In("p.pkp")), NamesPostProcessor);
  const ProgramResult run = RunProgram(PELK_GEN_PATH, {"--picture", In("nincs ő.bmp"), "--post-processor", In("p.pkp")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "pelk-gen: A fájl nem nyitható meg: \"" + In("nincs ő.bmp") + "\". No such file or directory\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"p.pkp"});
}

#if defined(_WIN32)
// The path as Windows users write it: a drive letter and backslashes.
std::string WindowsPath(const std::string& path) {
  std::string backslashed = path;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  return backslashed;
}

TEST_F(FileNamesTest, WindowsPathsWithDriveLettersAndBackslashes) {
  const std::string folder = WindowsPath(Utf8Of(fs::absolute(Folder.Path())));
  ASSERT_EQ(folder.substr(1, 2), ":\\") << folder;
  WriteBinaryFile(PathOf(folder + "\\ábra.bmp"), BuildBmp(OneBitBmp({"0"})));
  WriteBinaryFile(PathOf(folder + "\\p.pkp"), NamesPostProcessor);
  // The program name is what follows the last backslash, the picture's name likewise.
  const ProgramResult run = RunProgram(PELK_GEN_PATH, {"--picture", folder + "\\ábra.bmp", "--post-processor",
                                                       folder + "\\p.pkp", "--output", folder + "\\munka ő"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBinaryFile(PathOf(folder + "\\munka ő.nc")), "(MUNKA \xF5) (\xE1" "bra.bmp)\r\nX0 Y0\r\nM30\r\n");
  EXPECT_EQ(FileNameOf("C:\\img\\logo.bmp"), "logo.bmp");
  EXPECT_EQ(FolderOf("C:\\img\\logo.bmp"), "C:\\img");
  EXPECT_EQ(FileNameOf("C:\\img/sub\\x.nc"), "x.nc");
}

TEST_F(FileNamesTest, AReadOnlyFileIsReadButNotReplaced) {
  const std::string target = In("kész ő.init");
  ParameterSet parameters = DefaultParameters();
  WriteSettingsRecord(target, RecordOfParameters(parameters));
  const std::string old = ReadWholeFile(target);
  ASSERT_TRUE(SetFileAttributesW(PathOf(target).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReadSettingsRecord(target).Fields[8], "0.5");  // read-only files are read
  parameters.Edits[9] = "3";
  try {
    WriteSettingsRecord(target, RecordOfParameters(parameters));
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_EQ(std::string(e.what()),
              Cp1250FromUtf8("A fájl nem hozható létre: \"" + In("kész ő.init") + "\". A fájl írásvédett."));
  }
  EXPECT_EQ(ReadWholeFile(target), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"kész ő.init"});
  SetFileAttributesW(PathOf(target).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FileNamesTest, AProgramHeldOpenByAnotherProgramIsRefusedBeforeTheRun) {
  const std::string picture = In("a.bmp");
  WriteBinaryFile(PathOf(picture), BuildBmp(OneBitBmp({"0"})));
  WriteBinaryFile(PathOf(In("p.pkp")), NamesPostProcessor);
  WriteBinaryFile(PathOf(In("a.nc")), "old");
  // An editor that holds the file open and lets others read it only.
  HANDLE held = CreateFileW(PathOf(In("a.nc")).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ProgramResult run = RunProgram(PELK_GEN_PATH, {"--picture", picture, "--post-processor", In("p.pkp")});
  CloseHandle(held);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "pelk-gen: A fájl nem hozható létre: \"" + In("a.nc") + "\". Egy másik program nyitva tartja.\n");
  EXPECT_EQ(ReadBinaryFile(PathOf(In("a.nc"))), "old");
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bmp", "a.nc", "p.pkp"}));
}
#endif

}  // namespace
}  // namespace pelk
