#pragma once
// Standard output and standard error as a Windows console shows them: the programs write
// UTF-8, which a console in its own code page (437, 852, 1250, ...) would garble.

#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {

/// A stream buffer that hands what is written, UTF-8, to `show` as UTF-16 text: a
/// character cut between two writes is handed over whole, with the second; a byte that
/// belongs to no character becomes U+FFFD. `show` gives false when the text could not be
/// shown, which the stream sees as a failed write.
class WideTextBuffer : public std::streambuf {
 public:
  explicit WideTextBuffer(std::function<bool(std::wstring_view)> show);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool Hand();

  std::function<bool(std::wstring_view)> show_;
  char buffer_[4096];
};

/// The UTF-16 text of UTF-8 bytes (U+FFFD for a byte that belongs to no character).
std::wstring WideOfUtf8(std::string_view utf8);

/// On Windows, standard output and standard error that are a console are written with
/// WriteConsoleW, so that every letter shows whatever the console's code page, which is
/// left as it is; a file or a pipe gets the UTF-8 bytes as before. Elsewhere nothing
/// changes. For programs: call once at the start.
void ShowStandardStreamsOnConsole();

/// The program's arguments (argv after the program's name) as UTF-8 texts. On Windows
/// they are read from the wide command line: argv holds them in the ANSI code page, where
/// a name such as "ábra ő.bmp" has lost its letters.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace pelk
