// The language file on any bytes: every text keeps its limit, and the texts read from a
// file are written and read again unchanged (what Labels.txt gives a translator is what
// the program then reads).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/language_file.h"

using namespace pelk;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const LanguageFileTexts texts = DecodeLanguageFile(content);
  const LanguageTexts& t = texts.Texts;
  if (t.PrefixPicture.size() > ShortPrefixLimit || t.PrefixPostProcessor.size() > ShortPrefixLimit ||
      t.PrefixSettings.size() > ShortPrefixLimit || t.PrefixPixelSize.size() > LongPrefixLimit ||
      t.PrefixWorkArea.size() > LongPrefixLimit) {
    fuzz::PropertyFailed("a prefix beyond its limit");
  }
  for (const std::string* message : {&t.MsgDecimalOnly, &t.MsgDigitsOnly, &t.MsgSignedDecimalOnly, &t.MsgNothingOpen,
                                     &t.MsgPictureTooWide, &t.MsgProgramSaved, &t.MsgAccessBlocked}) {
    if (message->size() > MessageLimit) fuzz::PropertyFailed("a message beyond its limit");
  }
  if (t.MsgNotOneBit.size() > NotOneBitLimit) fuzz::PropertyFailed("MsgNotOneBit beyond its limit");

  const std::string written = EncodeLanguageFile(texts);
  if (!(DecodeLanguageFile(written) == texts)) {
    fuzz::PropertyFailed("the texts change when written and read again: " + fuzz::Printable(content.substr(0, 400)));
  }
  if (EncodeLanguageFile(DecodeLanguageFile(written)) != written) fuzz::PropertyFailed("writing is not stable");
  return 0;
}
