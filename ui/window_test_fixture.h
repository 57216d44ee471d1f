#pragma once
// The fixture of the window tests: a fresh current folder and a new main window on a
// scripted platform, driven as a person drives it.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "bitmap/bitmap_reader.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "platform/application.h"
#include "testing/bmp_builder.h"
#include "testing/fake_platform.h"
#include "testing/temp_folder.h"
#include "testing/user_actions.h"
#include "ui/main_form.h"

namespace pelk {

/// A UTF-8 literal as the Windows-1250 text that the window holds.
inline std::string W(std::string_view utf8) { return Cp1250FromUtf8(utf8); }

/// A post-processor that writes one line per point, with the ".nc" extension.
inline constexpr const char* SmallPostProcessor =
    "{format\r\n[ext]nc\r\n}\r\n"
    "{header\r\n([pname] [bmpfile])\r\n}\r\n"
    "{moving\r\nG0 X[xa] Y[ya]\r\n}\r\n"
    "{pgmend\r\nM30\r\n}\r\n";

/// The language texts in use are the process's, not a window's (the core's messages use
/// them too): a test that applies a language file gives back the texts it found.
class LanguageTextsKept {
 public:
  LanguageTextsKept() : before_(Texts) {}
  ~LanguageTextsKept() { Texts = before_; }
  LanguageTextsKept(const LanguageTextsKept&) = delete;
  LanguageTextsKept& operator=(const LanguageTextsKept&) = delete;

 private:
  LanguageTexts before_;
};

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() { Folder.Enter(); }

  /// Writes a picture of the given size (rows of alternating dots) and returns its
  /// absolute path; folders on the way are created.
  std::filesystem::path WritePicture(const std::filesystem::path& name, std::int32_t width, std::int32_t height,
                                     std::uint16_t bitCount = 1) {
    BmpSpec layout;
    layout.Width = width;
    layout.Height = height;
    layout.BitCount = bitCount;
    // A pattern for small pictures; larger ones are whole but blank, which is all that
    // opening looks at.
    if (static_cast<std::int64_t>(width) * height <= 4096) {
      for (std::int32_t y = 0; y < height; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < width; ++x) row += (x + y) % 2 ? '1' : '0';
        layout.Rows.push_back(row);
      }
    } else {
      layout.Extra.assign(RowStride(width) * static_cast<std::uint64_t>(height < 0 ? -height : height), '\0');
    }
    return WriteFile(name, BuildBmp(layout));
  }

  std::filesystem::path WriteFile(const std::filesystem::path& name, std::string_view bytes) {
    const std::filesystem::path path = std::filesystem::absolute(Folder.Path() / name);
    std::filesystem::create_directories(path.parent_path());
    WriteBinaryFile(path, bytes);
    return path;
  }

  void OpenPicture(const std::filesystem::path& path) {
    Fake.AnswerOpen(path);
    User.Clicks(Form.SpeedButton8);
  }

  void ChoosePostProcessor(const std::filesystem::path& path) {
    Fake.AnswerOpen(path);
    User.Clicks(Form.SpeedButton9);
  }

  /// A new main window in place of the one before, on the same platform: what a window
  /// keeps starts empty again.
  void NewForm() { window_.emplace(App, Fake); }

  LanguageTextsKept TextsKept;
  TempFolder Folder;
  FakePlatform Fake;
  Application App{Fake};

 private:
  std::optional<TMainForm> window_{std::in_place, App, Fake};

 protected:
  TMainForm& Form = *window_;  // each new window is made in the same place
  UserActions User{App};
};

}  // namespace pelk
