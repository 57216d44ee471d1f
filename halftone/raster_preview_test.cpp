#include "halftone/raster_preview.h"

#include <gtest/gtest.h>

#include "testing/memory_picture.h"

namespace pelk {
namespace {

TEST(MakeRasterPreviewTest, FitsTheWholeRasterAndShowsItsCentreAtOneToOne) {
  // 8 x 4: the left half black, the right half white.
  MemoryPictureOpener open{GreyRows({{0, 0, 0, 0, 255, 255, 255, 255}, {0, 0, 0, 0, 255, 255, 255, 255},
                                   {0, 0, 0, 0, 255, 255, 255, 255}, {0, 0, 0, 0, 255, 255, 255, 255}})};
  const std::atomic<bool> going{false};
  const RasterPreview preview = MakeRasterPreview(open, {}, "p.png", 4, 4, 2, 2, going);
  ASSERT_TRUE(preview.Complete);
  EXPECT_EQ(preview.FittedWidth, 4u);  // the aspect kept: 8 x 4 into 4 x 4 gives 4 x 2
  EXPECT_EQ(preview.FittedHeight, 2u);
  EXPECT_EQ(preview.Fitted, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
  EXPECT_EQ(preview.ActualLeft, 3u);
  EXPECT_EQ(preview.ActualTop, 1u);
  EXPECT_EQ(preview.Actual, (std::vector<std::uint8_t>{0, 255, 0, 255}));

  // A raster that fits is shown as it is; a mixed point is the share of light pixels.
  MemoryPictureOpener checks{GreyRows({{0, 255, 255}})};
  const RasterPreview small = MakeRasterPreview(checks, {}, "p.png", 10, 10, 100, 100, going);
  EXPECT_EQ(small.Fitted, (std::vector<std::uint8_t>{0, 255, 255}));
  EXPECT_EQ(MakeRasterPreview(checks, {}, "p.png", 1, 1, 0, 0, going).Fitted, (std::vector<std::uint8_t>{170}));
  // Into two points each covers one pixel and a half: the middle pixel is shared, so the
  // first point is a third light, not a half (which whole pixels would give).
  EXPECT_EQ(MakeRasterPreview(checks, {}, "p.png", 2, 2, 0, 0, going).Fitted, (std::vector<std::uint8_t>{85, 255}));
}

TEST(MakeRasterPreviewTest, AnAbandonedPreviewStopsAtOnce) {
  MemoryPictureOpener open{FlatGrey(5, 5, 0)};
  const std::atomic<bool> abandoned{true};
  EXPECT_FALSE(MakeRasterPreview(open, {}, "p.png", 4, 4, 2, 2, abandoned).Complete);
  EXPECT_EQ(*open.Opened, 0);
}

}  // namespace
}  // namespace pelk
