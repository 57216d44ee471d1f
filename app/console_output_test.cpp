/*
 * Drives WideTextBuffer through a real std::ostream, with a lambda in place of the console that
 * records the text and can be made to fail. WideOfUtf8 is also tested directly with malformed
 * bytes.
 */
#include "app/console_output.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pelk {
namespace {

TEST(WideTextBufferTest, HandsWholeCharactersOnlyAcrossWrites) {
  std::vector<std::wstring> shown;
  WideTextBuffer buffer([&](std::wstring_view text) {
    shown.emplace_back(text);
    return true;
  });
  std::ostream out(&buffer);
  // "fájl" with its "á" (C3 A1) cut between two flushes, then "ő" and a character beyond
  // the 16-bit range.
  out << "f\xC3" << std::flush;
  out << "\xA1jl " << std::flush;
  out << "\xC5\x91 \xF0\x9F\x98\x80\n" << std::flush;
  // The first flush shows only "f": the C3 waits in the buffer and comes out with the A1 of the
  // second.
  EXPECT_EQ(shown, (std::vector<std::wstring>{L"f", L"\u00E1jl ", L"\u0151 \U0001F600\n"}));
}

TEST(WideTextBufferTest, LongTextsAndFailuresReachTheStream) {
  std::wstring all;
  bool working = true;
  WideTextBuffer buffer([&](std::wstring_view text) {
    all += text;
    return working;
  });
  std::ostream out(&buffer);
  std::string long_text;
  for (int i = 0; i < 3000; ++i) long_text += "\xC3\xA9";  // "é" again and again, past the buffer
  out << long_text << std::flush;
  // The 6000 bytes exceed the 4096 of the buffer, so overflow hands over the first part and the
  // flush the rest.
  EXPECT_EQ(all, std::wstring(3000, L'\u00E9'));
  EXPECT_TRUE(out.good());
  working = false;
  // One letter fits the buffer, so the failure appears only at the flush, through sync.
  out << "x" << std::flush;
  EXPECT_TRUE(out.bad());
}

TEST(WideOfUtf8Test, BytesOfNoCharacterBecomeReplacementCharacters) {
  struct Case {
    const char* Utf8;
    std::wstring Wide;
  };
  for (const Case& c : {Case{"A fájl", L"A f\u00E1jl"}, Case{"\xFF" "a", L"\uFFFD" "a"},
                        Case{"\xC3", L"\uFFFD"}, Case{"\xC0\xAF", L"\uFFFD\uFFFD"},
                        Case{"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"}, Case{"\xE2\x82\xAC", L"\u20AC"}}) {
    SCOPED_TRACE(c.Utf8);
    EXPECT_EQ(WideOfUtf8(c.Utf8), c.Wide);
  }
}

}  // namespace
}  // namespace pelk
