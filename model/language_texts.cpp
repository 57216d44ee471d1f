#include "model/language_texts.h"

#include "model/text_encoding.h"

namespace pelk {

LanguageTexts DefaultLanguageTexts() {
  LanguageTexts t;
  t.PrefixPicture = Cp1250FromUtf8(" Kép: ");
  t.PrefixPostProcessor = Cp1250FromUtf8(" Posztp.:");
  t.PrefixPixelSize = Cp1250FromUtf8(" Kép pixelmérete: ");
  t.PrefixWorkArea = Cp1250FromUtf8(" Munkaterület: ");
  t.PrefixSettings = Cp1250FromUtf8(" Konf.:");
  t.MsgDecimalOnly = Cp1250FromUtf8("Csak számjegy és tizedespont megengedett!");
  t.MsgDigitsOnly = Cp1250FromUtf8("Csak számjegy megengedett!");
  t.MsgSignedDecimalOnly = Cp1250FromUtf8("Csak számjegy, előjel és tizedespont megengedett!");
  t.MsgNothingOpen = Cp1250FromUtf8("Kép vagy posztprocesszor nincs megnyitva!");
  t.MsgPictureTooWide = Cp1250FromUtf8("Max. 65535 pixel széles kép nyitható meg!");
  t.MsgProgramSaved = Cp1250FromUtf8("Kód sikeresen mentve.");
  t.MsgAccessBlocked = Cp1250FromUtf8("Hozzáférést valami akadályozza!");
  t.MsgNotOneBit = Cp1250FromUtf8("  Nem 1 bites BMP formátum!\r\n A kimenet nem lesz megfelelő!");
  t.AboutText = Cp1250FromUtf8("Időnként nézz be ide: https://pelk.example.org");
#define PELK_TEXT(name, hungarian) t.name = Cp1250FromUtf8(hungarian);
#include "model/added_texts.inc"
#undef PELK_TEXT
  return t;
}

const AddedText AddedTexts[AddedTextCount] = {
#define PELK_TEXT(name, hungarian) {&LanguageTexts::name, #name},
#include "model/added_texts.inc"
#undef PELK_TEXT
};

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size()) {
      const char next = pattern[i + 1];
      if (next == '%') {
        text += '%';
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9' && static_cast<std::size_t>(next - '1') < arguments.size()) {
        text += *(arguments.begin() + (next - '1'));
        ++i;
        continue;
      }
    }
    text += c;
  }
  return text;
}

bool TextsAreHungarian(const LanguageTexts& texts) {
  static const LanguageTexts hungarian = DefaultLanguageTexts();
  int same = 0;
  int all = 0;
  for (std::string LanguageTexts::*text :
       {&LanguageTexts::PrefixPicture, &LanguageTexts::PrefixPostProcessor, &LanguageTexts::PrefixPixelSize,
        &LanguageTexts::PrefixWorkArea, &LanguageTexts::PrefixSettings, &LanguageTexts::MsgDecimalOnly,
        &LanguageTexts::MsgDigitsOnly, &LanguageTexts::MsgSignedDecimalOnly, &LanguageTexts::MsgNothingOpen,
        &LanguageTexts::MsgPictureTooWide, &LanguageTexts::MsgProgramSaved, &LanguageTexts::MsgAccessBlocked,
        &LanguageTexts::MsgNotOneBit, &LanguageTexts::AboutText}) {
    same += texts.*text == hungarian.*text;
    ++all;
  }
  return 2 * same > all;
}

LanguageTexts Texts = DefaultLanguageTexts();

}  // namespace pelk
