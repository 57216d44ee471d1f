#include "model/text_encoding.h"

#include <gtest/gtest.h>

namespace pelk {
namespace {

TEST(TextEncodingTest, HungarianLettersAreOneByteEach) {
  EXPECT_EQ(Cp1250FromUtf8("őűŐŰáé"), "\xF5\xFB\xD5\xDB\xE1\xE9");
  EXPECT_EQ(Utf8FromCp1250("\xF5\xFB\xD5\xDB\xE1\xE9"), "őűŐŰáé");
  EXPECT_EQ(Cp1250FromUtf8("Kép: 1 €"), "K\xE9p: 1 \x80");
}

TEST(TextEncodingTest, WhatCannotBeHeldBecomesAQuestionMark) {
  EXPECT_EQ(Cp1250FromUtf8("a日b"), "a?b");
  EXPECT_EQ(Cp1250FromUtf8("aāb\u00FF"), "a?b?");   // letters of two bytes that it lacks
  EXPECT_EQ(Cp1250FromUtf8("a\xFF" "b"), "a?b");      // no valid UTF-8
  EXPECT_EQ(Cp1250FromUtf8("a\xC3"), "a?");          // cut short
  EXPECT_EQ(Cp1250FromUtf8("\xF0\x9F\x98\x80"), "?");  // beyond the basic plane
}

TEST(TextEncodingTest, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Cp1250FromUtf8(Utf8FromCp1250(all)), all);
}

}  // namespace
}  // namespace pelk
