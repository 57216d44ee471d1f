#include "testing/pbm.h"

#include <cctype>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace pelk {

namespace {

class PbmScanner {
 public:
  explicit PbmScanner(std::istream& in) : in_(in) {}

  /// Skips whitespace and comments; false at the end of the input.
  bool SkipSpace() {
    for (;;) {
      const int c = in_.peek();
      if (c == std::char_traits<char>::eof()) return false;
      if (c == '#') {
        in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
      } else if (std::isspace(c)) {
        in_.get();
      } else {
        return true;
      }
    }
  }

  long long Number(const char* what) {
    if (!SkipSpace() || !std::isdigit(in_.peek())) Fail(std::string("no ") + what);
    long long value = 0;
    while (std::isdigit(in_.peek())) {
      value = value * 10 + (in_.get() - '0');
      if (value > std::numeric_limits<int>::max()) Fail(std::string(what) + " too large");
    }
    if (value < 1) Fail(std::string(what) + " below 1");
    return value;
  }

  char Bit() {
    if (!SkipSpace()) Fail("the bits end early");
    const int c = in_.get();
    if (c != '0' && c != '1') Fail(std::string("not a bit: '") + static_cast<char>(c) + "'");
    return static_cast<char>(c);
  }

  [[noreturn]] static void Fail(const std::string& why) { throw std::runtime_error("bad PBM: " + why); }

 private:
  std::istream& in_;
};

}  // namespace

std::vector<std::string> ReadPbm(std::istream& in) {
  PbmScanner scan(in);
  if (in.get() != 'P' || in.get() != '1') PbmScanner::Fail("does not begin with P1");
  if (!std::isspace(in.peek()) && in.peek() != '#') PbmScanner::Fail("does not begin with P1");
  const long long width = scan.Number("width");
  const long long height = scan.Number("height");
  if (width * height > (1LL << 28)) PbmScanner::Fail("too many pixels");
  std::vector<std::string> rows(static_cast<std::size_t>(height));
  for (auto& row : rows) {
    row.reserve(static_cast<std::size_t>(width));
    for (long long x = 0; x < width; ++x) row.push_back(scan.Bit());
  }
  if (scan.SkipSpace()) PbmScanner::Fail("bytes after the bits");
  if (in.bad()) PbmScanner::Fail("read error");
  return rows;
}

std::vector<std::string> ReadPbmFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  try {
    return ReadPbm(in);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path.string() + ": " + e.what());
  }
}

}  // namespace pelk
