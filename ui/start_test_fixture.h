#pragma once
// The fixture of the start-up, exit and language-text tests: the program started in a
// fresh folder as its main starts it, any number of times, each start a new window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "settings/language_file.h"
#include "testing/fake_platform.h"
#include "testing/temp_folder.h"
#include "testing/user_actions.h"
#include "ui/main_form.h"
#include "ui/window_test_fixture.h"

namespace pelk {

/// One run of the program on a scripted platform: the window made and its creation
/// handler run through the command boundary in the current folder, and the close hook
/// counted.
class RunningProgram {
 public:
  RunningProgram() {
    Form.OnCloseWindow = [this] { ++Closes; };
    App.RunCommand([this] { Form.FormCreate(); });
  }

  FakePlatform Fake;
  Application App{Fake};
  TMainForm Form{App, Fake};
  UserActions User{App};
  int Closes = 0;  // runs of Form.OnCloseWindow
};

class StartTest : public ::testing::Test {
 protected:
  StartTest() { Folder.Enter(); }

  /// Starts the program in `folder` (the test's folder when empty), as a new process: the
  /// running one ends without its exit command, and the new window starts with the
  /// built-in texts and nothing the one before kept.
  RunningProgram& Start(const std::filesystem::path& folder = {}) {
    Program.reset();
    Texts = DefaultLanguageTexts();
    std::filesystem::current_path(folder.empty() ? Folder.Path() : folder);
    Program = std::make_unique<RunningProgram>();
    return *Program;
  }

  /// Writes a file under the test's folder (folders on the way are created) and returns
  /// its absolute path.
  std::filesystem::path WriteFile(const std::filesystem::path& name, std::string_view bytes) {
    const std::filesystem::path path = Folder.Path() / name;
    std::filesystem::create_directories(path.parent_path());
    WriteBinaryFile(path, bytes);
    return path;
  }
  std::string ReadFile(const std::filesystem::path& name) { return ReadBinaryFile(Folder.Path() / name); }

  /// The names in a folder (the test's folder when empty), sorted.
  std::vector<std::string> Entries(const std::filesystem::path& folder = {}) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? Folder.Path() : folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /// The built-in texts as a language file holds them.
  static LanguageFileTexts DefaultLanguageFileTexts() {
    FakePlatform fake;
    Application app{fake};
    TMainForm form{app, fake};
    LanguageFileTexts texts = form.LanguageTextsInUse();
    texts.Texts = DefaultLanguageTexts();
    return texts;
  }

  LanguageTextsKept TextsKept;
  TempFolder Folder;
  std::unique_ptr<RunningProgram> Program;
};

}  // namespace pelk
