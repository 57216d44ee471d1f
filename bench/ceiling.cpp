// pelk-ceiling: writes a given number of bytes of program-like text to a new file with a
// plain buffered write (fwrite of a 1 MiB buffer, then fclose) and prints the seconds it
// took. It is the ceiling that bench/run measures the generation against: what writing a
// program of that size costs when making its text costs nothing.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace pelk {
namespace {

constexpr std::size_t BufferSize = 1 << 20;

constexpr const char* Usage =
    "Usage: pelk-ceiling BYTES FILE\n"
    "Writes BYTES bytes of program-like text to FILE, which must not exist yet, with\n"
    "fwrite of a 1 MiB buffer, closes it and prints the seconds it took (open to close).\n"
    "The file is left in place; on a failure it is removed.\n";

// Lines as a numbered ISO program has them, repeated until the buffer is full: a few
// formatted lines copied over and over, so that making the text takes next to no time
// of the process's run, which is timed from its start to its exit.
std::vector<char> ProgramLikeText() {
  std::vector<char> buffer;
  buffer.reserve(BufferSize);
  long long block = 1000000;
  for (int point = 0; buffer.size() < 4096; ++point) {
    char line[160];
    const int length = std::snprintf(line, sizeof line,
                                     "N%lld G0 X%d.5\r\nN%lld G1 Z-1 F600\r\nN%lld G0 Z2\r\n", block,
                                     point % 8192, block + 1, block + 2);
    buffer.insert(buffer.end(), line, line + length);
    block += 3;
  }
  const std::size_t pattern = buffer.size();
  buffer.resize(BufferSize);
  for (std::size_t filled = pattern; filled < BufferSize; filled *= 2) {
    std::memcpy(buffer.data() + filled, buffer.data(), std::min(filled, BufferSize - filled));
  }
  return buffer;
}

bool ParseByteCount(std::string_view text, std::uint64_t& count) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  return error == std::errc() && end == text.data() + text.size();
}

int Fail(const std::string& what, int error, const char* path) {
  std::fprintf(stderr, "pelk-ceiling: %s '%s': %s\n", what.c_str(), path, std::strerror(error));
  std::remove(path);
  return 1;
}

int Main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::fputs(Usage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(Usage, stderr);
    return 2;
  }
  std::uint64_t total = 0;
  if (!ParseByteCount(argv[1], total)) {
    std::fprintf(stderr, "pelk-ceiling: '%s' is no byte count (decimal digits only)\n", argv[1]);
    return 2;
  }
  const char* path = argv[2];
  const std::vector<char> text = ProgramLikeText();

  const auto start = std::chrono::steady_clock::now();
  // "x": never overwrite a file that is already there.
  std::FILE* file = std::fopen(path, "wbx");
  if (file == nullptr) {
    std::fprintf(stderr, "pelk-ceiling: cannot create '%s': %s\n", path, std::strerror(errno));
    return 1;
  }
  for (std::uint64_t left = total; left > 0;) {
    const std::size_t chunk = left < BufferSize ? static_cast<std::size_t>(left) : BufferSize;
    if (std::fwrite(text.data(), 1, chunk, file) != chunk) {
      const int error = errno;
      std::fclose(file);
      return Fail("cannot write", error, path);
    }
    left -= chunk;
  }
  if (std::fclose(file) != 0) return Fail("cannot write", errno, path);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.6f\n", seconds.count());
  return 0;
}

}  // namespace
}  // namespace pelk

int main(int argc, char** argv) { return pelk::Main(argc, argv); }
