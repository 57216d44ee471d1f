#pragma once
// The replaceable status prefixes and messages, in Windows-1250. A language file may
// replace them at start; every place that shows one reads the text in use at that moment.

#include <cstddef>
#include <string>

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

  bool operator==(const LanguageTexts&) const = default;
};

constexpr std::size_t ShortPrefixLimit = 17;  // PrefixPicture, PrefixPostProcessor, PrefixSettings
constexpr std::size_t LongPrefixLimit = 33;   // PrefixPixelSize, PrefixWorkArea
constexpr std::size_t MessageLimit = 64;
constexpr std::size_t NotOneBitLimit = 80;

/// The built-in Hungarian texts.
LanguageTexts DefaultLanguageTexts();

extern LanguageTexts Texts;

}  // namespace pelk
