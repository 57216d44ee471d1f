// pelk-make-picture: writes one-bit BMP pictures (and their PBM truths) for the
// examples, the tests and the benchmarks. See --help. Its command line: the options, and
// the files written.

#include "tools/make_picture.h"

#include <array>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <limits>
#include <optional>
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
#include "tools/picture_writers.h"

namespace pelk {

namespace fs = std::filesystem;

// Turns a command line into a checked PictureRequest and then into one or two finished files.
// MakePictureCommand parses first, so a bad argument ends the run with status 2 before a file is
// opened. It then streams one PictureMaker through an AtomicFileBuffer into an AtomicFile for the
// BMP and, if asked, into a second for the PBM, and commits neither until both are written in
// full. Failures while writing travel as exceptions and end as status 1 with a message on stderr.
const std::string_view PictureUsage =
    "Usage: pelk-make-picture --kind KIND --width W --height H [--density D] [--seed S]\n"
    "                         [--pbm TRUTH.pbm] OUT.bmp\n"
    "Writes a one-bit BMP picture (palette black, white; rows bottom-up).\n"
    "\n"
    "  --kind KIND     random   each pixel black with chance D (default 0.5)\n"
    "                  sparse   the same for tiny chances (default D 0.001), fast at any size\n"
    "                  drawing  circles, rectangles, thick lines and text\n"
    "                  logo     the word PELK beside a ring, in a frame\n"
    "                  blobs    120 solid discs of random sizes at random places (seed S)\n"
    "                  gradient white at the left to black at the right, ordered dithering\n"
    "                  discs    two large solid discs side by side\n"
    "  --width W       pixels, 1 or more\n"
    "  --height H      pixels, 1 or more (the file must stay under 4 GiB)\n"
    "  --density D     random and sparse: chance of a black pixel, 0 to 1\n"
    "  --seed S        random, sparse and blobs: a whole number from 0 to 2^64-1 (default 1)\n"
    "  --pbm FILE      also write the picture as a plain PBM (P1, 1 = black, rows from the top)\n"
    "  --help          show this text\n"
    "\n"
    "Every file is written beside its target under a temporary name and renamed when\n"
    "complete; on failure nothing is left behind and an existing file is kept.\n";

namespace {

// Accepts a text only if from_chars uses up all of it: "4x" stops at the x and is refused. A
// number too large for the type, such as 2147483648 for a 32-bit width, comes back as an error
// code and never wraps round. For an unsigned Number a minus sign is no part of a number, so "-1"
// fails as a seed.
template <typename Number>
Number ParseWhole(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ptr != end || ec != std::errc() || value < low || value > high)
    throw std::invalid_argument(option + " must be a whole number from " + std::to_string(low) +
                                " to " + std::to_string(high) + ", not '" + text + "'");
  return value;
}

// Reads plain and exponent forms alike, so "1e-3" gives 0.001. Of "0x0.8" only the leading 0 is
// read, and the unread rest makes it fail.
double ParseDensity(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  // General format only: no "inf", "nan" (checked below) or hexadecimal forms.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The range is tested as "not inside" because NaN compares false with everything; testing value
  // < 0 or value > 1 would let "nan" through.
  if (text.empty() || ptr != end || ec != std::errc() || !(value >= 0.0 && value <= 1.0))
    throw std::invalid_argument("--density must be a number from 0 to 1, not '" + text + "'");
  return value;
}

}  // namespace

// Works in two passes. The loop only collects the raw words; kinds and numbers are examined after
// it, in a fixed order, so which of several bad values is reported does not depend on the order in
// which they were typed.
PictureRequest ParsePictureArguments(const std::vector<std::string>& args) {
  PictureRequest request;
  // An empty optional means "not given", which differs from given but empty: "--pbm=" is refused
  // below, while leaving --pbm out is fine.
  std::optional<std::string> kind, width, height, density, seed, truth, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns before any collected value is parsed, so "--width x --help" still shows the help. A
    // word refused earlier in the loop, such as an unknown option, has already thrown by then.
    if (arg == "--help" || arg == "-h") {
      request.Help = true;
      return request;
    }
    if (arg.size() >= 2 && arg.compare(0, 2, "--") == 0) {
      std::string name = arg, value;
      bool hasValue = false;
      // Only the first equals sign splits the word, so "--pbm=a=b.pbm" names the file a=b.pbm.
      if (const auto equals = arg.find('='); equals != std::string::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
        hasValue = true;
      }
      // Points at the variable of the named option, so that the test for repeats, the reading of
      // the value and the storing are written once for all of them.
      std::optional<std::string>* slot = name == "--kind"      ? &kind
                                         : name == "--width"   ? &width
                                         : name == "--height"  ? &height
                                         : name == "--density" ? &density
                                         : name == "--seed"    ? &seed
                                         : name == "--pbm"     ? &truth
                                                               : nullptr;
      if (slot == nullptr) throw std::invalid_argument("unknown option '" + name + "'");
      if (slot->has_value()) throw std::invalid_argument(name + " is given twice");
      // The next word is taken as the value whatever it looks like: "--seed -1" reaches
      // ParseWhole, and a --help right after --seed is read as the seed. The increment keeps the
      // loop from reading that word again.
      if (!hasValue) {
        if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
        value = args[++i];
      }
      *slot = value;
    } else if (arg.size() >= 2 && arg[0] == '-') {
      throw std::invalid_argument("unknown option '" + arg + "'");
    } else {
      // A lone "-" also ends up here as a file name, since both option branches ask for at least
      // two characters.
      if (output) throw std::invalid_argument("more than one output file: '" + *output + "' and '" + arg + "'");
      output = arg;
    }
  }
  if (!kind) throw std::invalid_argument("--kind is missing");
  const auto parsedKind = ParsePictureKind(*kind);
  if (!parsedKind)
    throw std::invalid_argument("unknown kind '" + *kind +
                                "' (random, sparse, drawing, logo, blobs, gradient or discs)");
  if (!width) throw std::invalid_argument("--width is missing");
  if (!height) throw std::invalid_argument("--height is missing");
  if (!output || output->empty()) throw std::invalid_argument("the output file is missing");
  // An option the kind would ignore is refused instead of being dropped silently. Blobs lies in
  // between: it takes a seed but no density.
  const bool randomKind = *parsedKind == PictureKind::Random || *parsedKind == PictureKind::Sparse;
  if (!randomKind && density) throw std::invalid_argument("--density is used only by the kinds random and sparse");
  if (!randomKind && *parsedKind != PictureKind::Blobs && seed)
    throw std::invalid_argument("--seed is used only by the kinds random, sparse and blobs");
  // In the finished request an empty Truth means that no truth was asked for, so an empty name
  // must be stopped here.
  if (truth && truth->empty()) throw std::invalid_argument("--pbm needs a file name");

  PictureOptions& options = request.Picture;
  options.Kind = *parsedKind;
  constexpr std::int32_t Largest = std::numeric_limits<std::int32_t>::max();
  options.Width = ParseWhole<std::int32_t>("--width", *width, 1, Largest);
  options.Height = ParseWhole<std::int32_t>("--height", *height, 1, Largest);
  // The default depends on the kind, so the one in PictureOptions is not enough. The drawn kinds
  // also get 0.5, which they do not use but which passes the range check of PictureMaker.
  options.Density = density ? ParseDensity(*density) : options.Kind == PictureKind::Sparse ? 0.001 : 0.5;
  if (seed)
    options.Seed = ParseWhole<std::uint64_t>("--seed", *seed, 0, std::numeric_limits<std::uint64_t>::max());
  // MakePictureCommand builds its own maker later, but there an exception means status 1. Building
  // one here as well makes an oversized picture a bad argument, with status 2.
  PictureMaker check(options);  // throws for a picture too big for a BMP file
  request.Output = *output;
  request.Truth = truth.value_or("");
  return request;
}

namespace {

/// The writers' stream into an AtomicFile, a block at a time. A failed write throws the
/// file's InOutError out of the stream (whose exceptions are on for badbit).
class AtomicFileBuffer final : public std::streambuf {
 public:
  explicit AtomicFileBuffer(AtomicFile& file) : file_(file) { setp(block_.data(), block_.data() + block_.size()); }

 protected:
  // The stream calls this when the block is full. Draining first makes room, so c can then be
  // stored as the first character of the emptied block. An eof carries no character, and not_eof
  // turns it into a value that means success.
  int_type overflow(int_type c) override {
    Drain();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  // Reached through out.flush(), which hands over a block that is only partly filled.
  int sync() override {
    Drain();
    return 0;
  }

 private:
  // Passes on the characters between pbase and pptr, then makes the whole block free again.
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
  // Without this the stream would catch an exception from the buffer, set badbit and carry on, and
  // a cut-off file could be committed. With it the original exception is thrown on to the caller.
  out.exceptions(std::ios::badbit);
  write(out, picture);
  // The last block is rarely full and the buffer has no destructor that drains it, so without this
  // flush the end of the picture would be lost.
  out.flush();
}

/// A file of the pictures: written under a temporary name beside the target and renamed
/// over it only when complete, and only flushed to the system's cache (a sample picture
/// is written again from its options).
AtomicFile PictureFile(const fs::path& target) {
  // With an error code, is_directory answers false for a target that does not exist yet instead of
  // throwing. A name that ends in a slash has an empty filename and is caught by the first test.
  std::error_code ignored;
  if (target.filename().empty() || fs::is_directory(target, ignored))
    throw std::runtime_error("'" + Utf8Of(target) + "' is a folder, not a file name");
  return AtomicFile(Utf8Of(target), FileFlush::Cache);
}

// The messages of the files, in the words of this tool's other messages.
void UseTheToolsWords() {
  // These assignments outlast the call, so they have to be made before a file can fail; %1 stands
  // for the file's name.
  Texts.MsgCannotCreateFile = "cannot create '%1':";
  Texts.MsgCannotWriteFile = "cannot write '%1':";
  Texts.MsgDiskFull = "cannot write '%1': No space left on device";
}

}  // namespace

// Gives 0 when the files are written or the help is shown, 2 for arguments that cannot be used,
// and 1 when the work itself fails.
int MakePictureCommand(const std::vector<std::string>& args) {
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
    // Compares absolute, normalized names, so "out.bmp" and "./out.bmp" count as one file and
    // neither has to exist. Without the test the second commit would replace the first file.
    if (!request.Truth.empty() &&
        fs::absolute(PathOf(request.Truth)).lexically_normal() == fs::absolute(output).lexically_normal()) {
      std::cerr << "pelk-make-picture: the picture and its truth cannot be the same file\n";
      return 2;
    }
    // Both writers read from this one maker, so the picture and its truth show the same pixels.
    const PictureMaker picture(request.Picture);
    AtomicFile bmp = PictureFile(output);
    WriteInto(bmp, picture, WriteBmp);
    if (request.Truth.empty()) {
      bmp.Commit();
      return 0;
    }
    // The truth is created and written while the BMP still has its temporary name. If this fails,
    // the exception leaves before either commit and an existing picture keeps its contents.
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

}  // namespace pelk
