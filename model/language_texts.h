#pragma once
// The replaceable status prefixes and messages, in Windows-1250. A language file may
// replace them at start; every place that shows one reads the text in use at that moment.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace pelk {

struct LanguageTexts {
  std::string PrefixPicture;
  std::string PrefixPostProcessor;
  std::string PrefixPixelSize;
  std::string PrefixWorkArea;
  std::string PrefixSettings;
  std::string MsgDecimalOnly;
  std::string MsgDigitsOnly;
  std::string MsgSignedDecimalOnly;
  std::string MsgNothingOpen;
  std::string MsgPictureTooWide;
  std::string MsgProgramSaved;
  std::string MsgAccessBlocked;
  std::string MsgNotOneBit;
  std::string AboutText;
  // The texts after the 70 lines of the language file's first layout (model/added_texts.inc).
#define PELK_TEXT(name, hungarian) std::string name;
#include "model/added_texts.inc"
#undef PELK_TEXT

  bool operator==(const LanguageTexts&) const = default;
};

constexpr std::size_t ShortPrefixLimit = 17;  // PrefixPicture, PrefixPostProcessor, PrefixSettings
constexpr std::size_t LongPrefixLimit = 33;   // PrefixPixelSize, PrefixWorkArea
constexpr std::size_t MessageLimit = 64;
constexpr std::size_t NotOneBitLimit = 80;

/// The built-in Hungarian texts.
LanguageTexts DefaultLanguageTexts();

/// Whether texts are Hungarian, for what the texts do not hold themselves (the toolkit's
/// own texts, the help): most of the language file's first-layout texts kept here (the
/// status prefixes, the messages and the about text) are the built-in ones.
bool TextsAreHungarian(const LanguageTexts& texts);

/// How many texts model/added_texts.inc holds.
inline constexpr std::size_t AddedTextCount = 0
#define PELK_TEXT(name, hungarian) +1
#include "model/added_texts.inc"
#undef PELK_TEXT
    ;

/// The texts of model/added_texts.inc, in the order of their lines.
struct AddedText {
  std::string LanguageTexts::*Text;
  const char* Name;
};
extern const AddedText AddedTexts[AddedTextCount];

/// The text with %1 to %9 replaced by the arguments, in one pass (an argument that holds
/// "%2" stays as it is); "%%" is a "%", and a number without its argument stays as written.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> arguments);

extern LanguageTexts Texts;

}  // namespace pelk
