#include "testing/temp_folder.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace pelk {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  const fs::path base = fs::temp_directory_path();
  std::random_device device;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto tag = (static_cast<unsigned long long>(device()) << 32) ^ device();
    fs::path candidate = base / ("pelk-test-" + std::to_string(tag));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {  // false when it exists already
      path_ = std::move(candidate);
      return;
    }
    if (error) throw std::runtime_error("cannot create a temp folder in " + base.string() + ": " + error.message());
  }
  throw std::runtime_error("cannot find a free temp folder name in " + base.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void TempFolder::Enter() {
  if (previous_.empty()) previous_ = fs::current_path();
  fs::current_path(path_);
}

void WriteBinaryFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBinaryFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

}  // namespace pelk
