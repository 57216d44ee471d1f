// The conversion between Windows-1250 texts and UTF-8 on any bytes: every text survives
// its way to UTF-8 and back, and any bytes taken as UTF-8 give a text whose UTF-8 form
// converts back to the same text.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/text_encoding.h"

using namespace pelk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (Cp1250FromUtf8(Utf8FromCp1250(bytes)) != bytes) {
    fuzz::PropertyFailed("a text does not survive UTF-8: " + fuzz::Printable(bytes));
  }
  const std::string text = Cp1250FromUtf8(bytes);
  if (text.size() > bytes.size()) fuzz::PropertyFailed("a text longer than its UTF-8 bytes");
  if (Cp1250FromUtf8(Utf8FromCp1250(text)) != text) fuzz::PropertyFailed("a converted text does not survive UTF-8");
  return 0;
}
