#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "model/errors.h"
#include "model/files.h"
#include "model/temporary_folder.h"
#include "testing/state_reset.h"

namespace pelk::fuzz {

void ResetState() { ResetSingleInstances(); }

namespace {

TemporaryFolder* scratch = nullptr;

void RemoveScratch() {
  delete scratch;
  scratch = nullptr;
}

}  // namespace

const std::string& ScratchFolder() {
  static std::string path;
  if (!scratch) {
    try {
      scratch = new TemporaryFolder("pelk-fuzz-");
    } catch (const std::exception& e) {
      PropertyFailed(std::string("cannot make a scratch folder: ") + e.what());
    }
    path = Utf8Of(scratch->Path());
    std::atexit(RemoveScratch);
  }
  return path;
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

}  // namespace pelk::fuzz
