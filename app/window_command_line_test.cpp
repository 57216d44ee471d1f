/*
 * Checks the window program's start in two layers: the parser and the help text are called
 * directly, then PrepareWindowStart runs with hooks that only record what reaches them, so no real
 * toolkit is needed. The start tests enter a temporary folder first, because the folder left
 * current is part of the result under test.
 */
#include "app/window_command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/version.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

TEST(WindowCommandLineTest, TakesItsOwnOptionsAndLeavesQtItsOwn) {
  EXPECT_FALSE(ParseWindowCommandLine({}).UserFolder);
  // "offscreen" has no dash and is the value of -platform. The parser passes over whatever does
  // not begin with two dashes, so it still reaches --user-folder behind it.
  const WindowOptions options = ParseWindowCommandLine({"-platform", "offscreen", "--user-folder", "-style=fusion"});
  EXPECT_TRUE(options.UserFolder);
  EXPECT_FALSE(options.Help);
  EXPECT_FALSE(options.Version);
  EXPECT_TRUE(ParseWindowCommandLine({"--version"}).Version);
  EXPECT_TRUE(ParseWindowCommandLine({"-h"}).Help);
  EXPECT_TRUE(ParseWindowCommandLine({"--help"}).Help);
  try {
    ParseWindowCommandLine({"--start-here"});
    // Reached only when nothing was thrown; the catch below then compares the whole message, which
    // the user gets to read.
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

TEST(WindowStartTest, AnswersWithoutTheToolkitOrStartsItInTheFolderItWasStartedIn) {
  struct Case {
    std::vector<std::string> Arguments;
    // No value means that the window is to open.
    std::optional<int> Status;
    std::string Told;  // what the person reads, its start
    bool Failure;
    bool Toolkit;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: pelk", false, false},
      {{"--version", "-platform", "offscreen"}, 0, std::string("pelk ") + ProgramVersion + "\n", false, false},
      {{"--start-here"}, 2, "pelk: unknown option '--start-here' (see --help)\n", true, false},
      {{"-style=fusion"}, std::nullopt, "", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.front());
    TempFolder folder;
    folder.Enter();
    std::string told;
    bool failure = false, toolkit = false, boxed = false;
    WindowStartHooks hooks;
    hooks.Tell = [&](const std::string& text, bool isFailure) {
      told += text;
      failure = isFailure;
    };
    hooks.StartToolkit = [&] { toolkit = true; };
    hooks.ShowStartFailure = [&](const std::string&) { boxed = true; };
    EXPECT_EQ(PrepareWindowStart(c.Arguments, hooks), c.Status);
    EXPECT_EQ(told.substr(0, c.Told.size()), c.Told);
    // An empty Told matches every text in the prefix comparison above, so this line is what proves
    // that nothing was told in the -style=fusion case.
    EXPECT_EQ(told.empty(), c.Told.empty());
    EXPECT_EQ(failure, c.Failure);
    EXPECT_EQ(toolkit, c.Toolkit);
    EXPECT_FALSE(boxed);
    // The window's start folder is the one the program was started in.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder.Path()));
  }
}

TEST(WindowStartTest, AFolderOfItsOwnThatCannotBeMadeIsShownOnceTheToolkitRuns) {
  TempFolder folder;
  folder.Enter();
  WriteBinaryFile("file", "");
  // The folder of its own would lie under a file.
  const std::string under = (std::filesystem::absolute("file") / "config").string();
#if defined(_WIN32)
  const char* variable = "APPDATA";
#else
  const char* variable = "XDG_CONFIG_HOME";
#endif
  const char* before = std::getenv(variable);
  // Copied into a string, since the pointer from getenv may not outlive a change of the variable.
  // No value stands for a variable that was not set.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  auto set = [&](const std::string* value) {
#if defined(_WIN32)
    // On Windows an empty value removes the variable, which matches unsetenv in the other branch.
    _putenv_s(variable, value ? value->c_str() : "");
#else
    if (value) {
      setenv(variable, value->c_str(), 1);
    } else {
      unsetenv(variable);
    }
#endif
  };
  set(&under);
  // One list shared by the three hooks, so that it holds their order as well as their calls.
  std::vector<std::string> order;
  WindowStartHooks hooks;
  hooks.Tell = [&](const std::string&, bool) { order.push_back("told"); };
  hooks.StartToolkit = [&] { order.push_back("toolkit"); };
  hooks.ShowStartFailure = [&](const std::string& message) { order.push_back("box: " + message); };
  const std::optional<int> status = PrepareWindowStart({"--user-folder"}, hooks);
  set(kept ? &*kept : nullptr);
  EXPECT_EQ(status, 1);
  // Ends the test on a mismatch, before the elements are indexed. The variable has been put back
  // by then, so a failure here does not leak it into later tests.
  ASSERT_EQ(order.size(), 2U);
  EXPECT_EQ(order[0], "toolkit");
  EXPECT_EQ(order[1].rfind("box: ", 0), 0U);
  // "box: " is 5 characters long, so a longer entry shows that the message was not empty.
  EXPECT_GT(order[1].size(), 5U);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder.Path()));
}

}  // namespace
}  // namespace pelk
