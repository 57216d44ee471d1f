/*
 * Checks the rounding, the two status texts and the file-name search with tables of edge cases;
 * the expected prefixes are the built-in ones in code page 1250, so Texts must be unchanged when
 * these run.
 */
#include "ui/status_texts.h"

#include <gtest/gtest.h>

#include "model/text_encoding.h"

namespace pelk {
namespace {

TEST(RoundToTenthTest, TiesGoToTheEvenTenth) {
  struct Case { double X; double Rounded; };
  // 0.35 times 10 gives 3.5 and goes up to 4, while 0.45 gives 4.5 and goes down to 4, so both end
  // at 0.4.
  for (Case c : {Case{0.25, 0.2}, Case{0.75, 0.8}, Case{0.35, 0.4}, Case{0.45, 0.4}, Case{0.26, 0.3}, Case{-0.25, -0.2},
                 Case{12.34, 12.3}, Case{0.0, 0.0}, Case{1e15, 1e15}}) {
    SCOPED_TRACE(c.X);
    EXPECT_DOUBLE_EQ(RoundToTenth(c.X), c.Rounded);
  }
}

TEST(WorkAreaTextTest, ExtentsAreRoundedProductsInTheGeneralFormat) {
  struct Case { std::int32_t Width, Height; long double PitchX, PitchY; const char* Extents; };
  // 5 x 0.05 = 0.25 gives 0.2 and 15 x 0.05 = 0.75 gives 0.8.
  for (Case c : {Case{400, 300, 0.5L, 0.5L, "200x150"}, Case{5, 15, 0.05L, 0.05L, "0.2x0.8"},
                 Case{3, 1, 0.1L, 12.5L, "0.3x12.5"}, Case{65535, 1, 1000000, 0, "65535000000x0"},
                 Case{7, 7, 0.01L, 0.001L, "0.1x0"}}) {
    SCOPED_TRACE(c.Extents);
    EXPECT_EQ(WorkAreaText(c.Width, c.Height, c.PitchX, c.PitchY), Cp1250FromUtf8(" Munkaterület: ") + c.Extents);
  }
}

TEST(PixelSizeTextTest, WritesWholeNumbers) {
  EXPECT_EQ(PixelSizeText(65535, 1), Cp1250FromUtf8(" Kép pixelmérete: 65535x1"));
}

TEST(PictureFileNameTest, TheSearchPassesOverAFourCharacterEnd) {
  struct Case { const char* Path; const char* Name; };
  // In "/a/abc" the search starts at index 1, past the separator at 2, and stops at index 0,
  // leaving "a/abc".
  for (Case c : {Case{"/munka/minta.bmp", "minta.bmp"}, Case{"minta.bmp", "minta.bmp"}, Case{"/a/b.bmp", "b.bmp"},
                 Case{"/a/.bmp", ".bmp"}, Case{"/a/abc", "a/abc"}, Case{"x/ab", "x/ab"}, Case{"/", "/"},
                 Case{"", ""}}) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(PictureFileName(c.Path), c.Name);
  }
}

}  // namespace
}  // namespace pelk
