// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help.

#include <array>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/console_output.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "tools/picture_maker.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

namespace pelk {
namespace {

namespace fs = std::filesystem;

/// The writers' stream into an AtomicFile, a block at a time. A failed write throws the
/// file's InOutError out of the stream (whose exceptions are on for badbit).
class AtomicFileBuffer final : public std::streambuf {
 public:
  explicit AtomicFileBuffer(AtomicFile& file) : file_(file) { setp(block_.data(), block_.data() + block_.size()); }

 protected:
  int_type overflow(int_type c) override {
    Drain();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    Drain();
    return 0;
  }

 private:
  void Drain() {
    file_.Write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
    setp(block_.data(), block_.data() + block_.size());
  }

  AtomicFile& file_;
  std::array<char, 1 << 16> block_;
};

/// Writes the picture into `file` (not yet committed) with one of the writers.
template <typename Writer>
void WriteInto(AtomicFile& file, const PictureMaker& picture, Writer write) {
  AtomicFileBuffer buffer(file);
  std::ostream out(&buffer);
  out.exceptions(std::ios::badbit);
  write(out, picture);
  out.flush();
}

/// A file of the pictures: written under a temporary name beside the target and renamed
/// over it only when complete, and only flushed to the system's cache (a sample picture
/// is written again from its options).
AtomicFile PictureFile(const fs::path& target) {
  std::error_code ignored;
  if (target.filename().empty() || fs::is_directory(target, ignored))
    throw std::runtime_error("'" + Utf8Of(target) + "' is a folder, not a file name");
  return AtomicFile(Utf8Of(target), FileFlush::Cache);
}

// The messages of the files, in the words of this tool's other messages.
void UseTheToolsWords() {
  Texts.MsgCannotCreateFile = "cannot create '%1':";
  Texts.MsgCannotWriteFile = "cannot write '%1':";
  Texts.MsgDiskFull = "cannot write '%1': No space left on device";
}

int Run(const std::vector<std::string>& args) {
  PictureRequest request;
  try {
    request = ParsePictureArguments(args);
  } catch (const std::invalid_argument& e) {
    std::cerr << "pelk-make-picture: " << e.what() << " (see --help)\n";
    return 2;
  }
  if (request.Help) {
    std::cout << PictureUsage;
    return 0;
  }
  UseTheToolsWords();
  try {
    // The names are UTF-8 on every platform (on Windows from the wide command line).
    const fs::path output = PathOf(request.Output);
    if (!request.Truth.empty() &&
        fs::absolute(PathOf(request.Truth)).lexically_normal() == fs::absolute(output).lexically_normal()) {
      std::cerr << "pelk-make-picture: the picture and its truth cannot be the same file\n";
      return 2;
    }
    const PictureMaker picture(request.Picture);
    AtomicFile bmp = PictureFile(output);
    WriteInto(bmp, picture, WriteBmp);
    if (request.Truth.empty()) {
      bmp.Commit();
      return 0;
    }
    AtomicFile pbm = PictureFile(PathOf(request.Truth));
    WriteInto(pbm, picture, WritePbm);
    bmp.Commit();
    pbm.Commit();
    return 0;
  } catch (const InOutError& e) {
    // The file's message is a text, its path converted: back to the terminal's UTF-8.
    std::cerr << "pelk-make-picture: " << Utf8FromCp1250(e.what()) << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "pelk-make-picture: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace
}  // namespace pelk

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The arguments as they were typed, as UTF-8 (argv has them in the ANSI code page, where
  // a name such as "ábra ő.bmp" has lost its letters).
  (void)argc;
  (void)argv;
  std::vector<std::string> arguments;
  int count = 0;
  if (wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) arguments.push_back(pelk::Utf8Of(std::filesystem::path(wide[i])));
    LocalFree(wide);
  }
  pelk::ShowStandardStreamsOnConsole();
  return pelk::Run(arguments);
#else
  return pelk::Run(std::vector<std::string>(argv + 1, argv + argc));
#endif
}
