// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "app/console_output.h"
#include "model/files.h"
#include "tools/picture_maker.h"

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#endif

namespace pelk {
namespace {

namespace fs = std::filesystem;

std::string Describe(const fs::path& path) { return "'" + Utf8Of(path) + "'"; }

/// A stream buffer over a C file, so the writers' std::ostream goes to a file
/// that was created exclusively.
class CFileBuffer final : public std::streambuf {
 public:
  explicit CFileBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* data, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(data, 1, static_cast<std::size_t>(count), file_));
  }

 private:
  std::FILE* file_;
};

/// A file written under a temporary name beside its target and renamed over the
/// target by Publish. Until then the target is untouched; the destructor removes
/// the temporary file of an unpublished one.
class PendingFile {
 public:
  explicit PendingFile(fs::path target) : target_(std::move(target)) {
    std::error_code ignored;
    if (target_.filename().empty() || fs::is_directory(target_, ignored))
      throw std::runtime_error(Describe(target_) + " is a folder, not a file name");
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const auto tag = (static_cast<unsigned long long>(device()) << 32) ^ device();
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", tag);
      fs::path temporary = target_;
      temporary.replace_filename(PathOf("." + Utf8Of(target_.filename()) + suffix));
      // "x": fail rather than open a file that is already there.
#ifdef _WIN32
      file_ = _wfopen(temporary.c_str(), L"wbx");
#else
      file_ = std::fopen(temporary.c_str(), "wbx");
#endif
      if (file_ != nullptr) {
        temporary_ = temporary;
        return;
      }
      if (errno != EEXIST) throw std::runtime_error("cannot create " + Describe(target_) + ": " + std::strerror(errno));
    }
    throw std::runtime_error("cannot create " + Describe(target_) + ": no free temporary name");
  }
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  ~PendingFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (!temporary_.empty()) {
      std::error_code ignored;
      fs::remove(temporary_, ignored);
    }
  }

  std::FILE* File() const { return file_; }

  /// Flushes and closes the temporary file; throws if anything written was lost.
  /// writeError is the errno of a write that already failed, or 0.
  void Close(int writeError) {
    int error = writeError;
    if ((std::fflush(file_) != 0 || std::ferror(file_) != 0) && error == 0) error = errno != 0 ? errno : EIO;
    if (std::fclose(file_) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    file_ = nullptr;
    if (error != 0) throw std::runtime_error("cannot write " + Describe(target_) + ": " + std::strerror(error));
  }

  /// Renames the closed temporary file over the target.
  void Publish() {
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) throw std::runtime_error("cannot write " + Describe(target_) + ": " + error.message());
    temporary_.clear();
  }

 private:
  fs::path target_;
  fs::path temporary_;
  std::FILE* file_ = nullptr;
};

template <typename Writer>
void WriteInto(PendingFile& file, const PictureMaker& picture, Writer write) {
  CFileBuffer buffer(file.File());
  std::ostream out(&buffer);
  errno = 0;
  write(out, picture);
  out.flush();
  file.Close(out ? 0 : (errno != 0 ? errno : EIO));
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
  try {
    // The names are UTF-8 on every platform (on Windows from the wide command line).
    const fs::path output = PathOf(request.Output);
    if (!request.Truth.empty() &&
        fs::absolute(PathOf(request.Truth)).lexically_normal() == fs::absolute(output).lexically_normal()) {
      std::cerr << "pelk-make-picture: the picture and its truth cannot be the same file\n";
      return 2;
    }
    const PictureMaker picture(request.Picture);
    PendingFile bmp(output);
    WriteInto(bmp, picture, WriteBmp);
    if (request.Truth.empty()) {
      bmp.Publish();
      return 0;
    }
    PendingFile pbm{PathOf(request.Truth)};
    WriteInto(pbm, picture, WritePbm);
    bmp.Publish();
    pbm.Publish();
    return 0;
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
