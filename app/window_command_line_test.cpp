#include "app/window_command_line.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelk {
namespace {

TEST(WindowCommandLineTest, TakesItsOwnOptionsAndLeavesQtItsOwn) {
  EXPECT_FALSE(ParseWindowCommandLine({}).UserFolder);
  const WindowOptions options = ParseWindowCommandLine({"-platform", "offscreen", "--user-folder", "-style=fusion"});
  EXPECT_TRUE(options.UserFolder);
  EXPECT_FALSE(options.Help);
  EXPECT_FALSE(options.Version);
  EXPECT_TRUE(ParseWindowCommandLine({"--version"}).Version);
  EXPECT_TRUE(ParseWindowCommandLine({"-h"}).Help);
  EXPECT_TRUE(ParseWindowCommandLine({"--help"}).Help);
  try {
    ParseWindowCommandLine({"--start-here"});
    ADD_FAILURE() << "not refused";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), "unknown option '--start-here' (see --help)");
  }
}

TEST(WindowCommandLineTest, HelpNamesThePlatformsUserFolder) {
#if defined(_WIN32)
  const char* folder = "%APPDATA%\\Pelk";
#else
  const char* folder = "~/.config/pelk";
#endif
  EXPECT_NE(WindowUsageText().find(folder), std::string::npos) << WindowUsageText();
}

}  // namespace
}  // namespace pelk
