#include "settings/start_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/errors.h"
#include "model/files.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) an environment variable, given in UTF-8, until destroyed.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
#if defined(_WIN32)
    // The wide environment: Windows keeps the variables in UTF-16 and the narrow copy in
    // the ANSI code page, which cannot hold every letter.
    if (const wchar_t* old = _wgetenv(Wide(name).c_str())) old_ = Utf8Of(fs::path(old));
#else
    if (const char* old = std::getenv(name)) old_ = old;
#endif
    Set(value);
  }
  ~ScopedVariable() { Set(old_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
#if defined(_WIN32)
  static std::wstring Wide(const std::string& utf8) { return PathOf(utf8).wstring(); }
#endif
  void Set(const std::optional<std::string>& value) {
#if defined(_WIN32)
    _wputenv_s(Wide(name_).c_str(), value ? Wide(*value).c_str() : L"");  // an empty value removes it
#else
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
#endif
  }
  const char* name_;
  std::optional<std::string> old_;
};

#if defined(_WIN32)
TEST(UserFolderTest, IsInTheApplicationDataOfTheUser) {
  ScopedVariable home("HOME", "C:\\msys\\home\\ana");  // set by some shells; Windows programs go by APPDATA
  ScopedVariable configHome("XDG_CONFIG_HOME", "C:\\config");
  {
    ScopedVariable applicationData("APPDATA", "C:\\Users\\Ágnes Őri\\AppData\\Roaming");
    EXPECT_EQ(Utf8Of(UserFolder()), "C:\\Users\\Ágnes Őri\\AppData\\Roaming\\Pelk");
  }
  // Without a usable APPDATA the folder is the one the system knows for the user.
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>("relative\\data")}) {
    SCOPED_TRACE(value.value_or("(unset)"));
    ScopedVariable applicationData("APPDATA", value);
    const fs::path folder = UserFolder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "Pelk");
    EXPECT_EQ(Utf8Of(folder).find("relative"), std::string::npos) << folder;
  }
}
#else
TEST(UserFolderTest, IsInTheConfigFolderOfTheUser) {
  struct Case {
    std::optional<std::string> ConfigHome;
    const char* Expected;
  };
  ScopedVariable home("HOME", "/home/ana");
  for (const Case& c : {Case{"/srv/config", "/srv/config/pelk"}, Case{std::nullopt, "/home/ana/.config/pelk"},
                        Case{"", "/home/ana/.config/pelk"}, Case{"relative/config", "/home/ana/.config/pelk"}}) {
    SCOPED_TRACE(c.ConfigHome.value_or("(unset)"));
    ScopedVariable configHome("XDG_CONFIG_HOME", c.ConfigHome);
    EXPECT_EQ(UserFolder(), fs::path(c.Expected));
  }
}
#endif

TEST(UserFolderTest, IsMadeOnTheFirstStartAndEntered) {
  TempFolder folder;
#if defined(_WIN32)
  const fs::path top = folder.Path() / "Users" / PathOf("Ágnes");
  const std::vector<fs::path> made = {top, top / "AppData", top / "AppData" / "Roaming", top / "AppData" / "Roaming" / "Pelk"};
  ScopedVariable applicationData("APPDATA", Utf8Of(top / "AppData" / "Roaming"));
#else
  const fs::path top = folder.Path() / "home";
  const std::vector<fs::path> made = {top, top / ".config", top / ".config" / "pelk"};
  ScopedVariable homeVariable("HOME", top.string());
  ScopedVariable configHome("XDG_CONFIG_HOME", std::nullopt);
#endif
  const fs::path before = fs::current_path();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    EnterUserFolder();
    EXPECT_EQ(fs::current_path(), made.back());
    for (const fs::path& each : made) {
      EXPECT_TRUE(fs::is_directory(each)) << each;
#if !defined(_WIN32)
      EXPECT_EQ(fs::status(each).permissions(), fs::perms::owner_all) << each;  // no permission bits on Windows
#endif
    }
    fs::current_path(before);
  }
}

TEST(UserFolderTest, AFileInItsPlaceIsAnInOutErrorAndTheFolderStays) {
  TempFolder folder;
#if defined(_WIN32)
  ScopedVariable applicationData("APPDATA", Utf8Of(folder.Path()));
  const fs::path inItsPlace = folder.Path() / "Pelk";
#else
  ScopedVariable configHome("XDG_CONFIG_HOME", folder.Path().string());
  const fs::path inItsPlace = folder.Path() / "pelk";
#endif
  WriteBinaryFile(inItsPlace, "not a folder");
  const fs::path before = fs::current_path();
  try {
    EnterUserFolder();
    ADD_FAILURE() << "no error";
  } catch (const InOutError& e) {
    EXPECT_NE(std::string(e.what()).find(inItsPlace.filename().string() + "\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(ReadBinaryFile(inItsPlace), "not a folder");
}

}  // namespace
}  // namespace pelk
