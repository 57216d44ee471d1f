#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "model/errors.h"
#include "testing/state_reset.h"

namespace pelk::fuzz {

void ResetState() { ResetSingleInstances(); }

namespace {

std::string* scratch = nullptr;

void RemoveScratch() {
  std::error_code ignored;
  if (scratch) std::filesystem::remove_all(*scratch, ignored);
}

}  // namespace

const std::string& ScratchFolder() {
  if (!scratch) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelk-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) PropertyFailed("cannot make a scratch folder " + pattern);
    scratch = new std::string(pattern);
    std::atexit(RemoveScratch);
  }
  return *scratch;
}

bool IsSystemError(const std::exception& e) {
  return dynamic_cast<const ConvertError*>(&e) || dynamic_cast<const OverflowError*>(&e) ||
         dynamic_cast<const InvalidOpError*>(&e) || dynamic_cast<const InOutError*>(&e) ||
         dynamic_cast<const RefusedFileError*>(&e);
}

void PropertyFailed(const std::string& what) {
  std::fprintf(stderr, "\n== property failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      out += code;
    }
  }
  return out;
}

}  // namespace pelk::fuzz
