#include "bitmap/bmp_writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "bitmap/bitmap_reader.h"

namespace pelk {
namespace {

// Every field of the header, and what the reader makes of it, for each palette order and
// for widths on both sides of a 32-bit word.
TEST(OneBitBmpHeaderTest, WritesEveryFieldAndReadsBack) {
  struct Case { std::uint32_t Width, Height, Colour0, Colour1, PixelsPerMetre, Important; bool ZeroDark; };
  for (Case c : {Case{1, 1, 0x000000, 0xFFFFFF, 0, 2, true}, Case{33, 5, 0xFFFFFF, 0x000000, 2835, 0, false},
                 Case{65535, 2, 0x000000, 0xFFFFFF, 2835, 0, true}}) {
    SCOPED_TRACE(c.Width);
    const std::string header = OneBitBmpHeader({c.Width, c.Height, c.Colour0, c.Colour1, c.PixelsPerMetre, c.Important});
    ASSERT_EQ(header.size(), OneBitBmpPixelOffset);
    const auto u32 = [&](std::size_t at) {
      std::uint32_t v = 0;
      for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(header[at + i]);
      return v;
    };
    const std::uint64_t stride = (c.Width + 31) / 32 * 4;
    EXPECT_EQ(header.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), OneBitBmpPixelOffset + stride * c.Height);
    EXPECT_EQ(OneBitBmpFileSize(c.Width, c.Height), u32(2));
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 62u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), c.Width);
    EXPECT_EQ(u32(22), c.Height);
    EXPECT_EQ(u32(26), 0x00010001u);  // one plane, one bit per pixel
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(u32(34), stride * c.Height);
    EXPECT_EQ(u32(38), c.PixelsPerMetre);
    EXPECT_EQ(u32(42), c.PixelsPerMetre);
    EXPECT_EQ(u32(46), 2u);
    EXPECT_EQ(u32(50), c.Important);
    EXPECT_EQ(u32(54), c.Colour0);
    EXPECT_EQ(u32(58), c.Colour1);

    std::istringstream file(header + std::string(stride * c.Height, '\0'));
    const BitmapHeaderInfo info = ReadBitmapHeader(file, "written.bmp");
    EXPECT_EQ(info.Width, static_cast<std::int32_t>(c.Width));
    EXPECT_EQ(info.Height, static_cast<std::int32_t>(c.Height));
    EXPECT_FALSE(info.TopDown);
    EXPECT_EQ(info.PixelDataOffset, OneBitBmpPixelOffset);
    EXPECT_EQ(info.IndexZeroDark, c.ZeroDark);
    EXPECT_EQ(info.IndexOneDark, !c.ZeroDark);
  }
}

}  // namespace
}  // namespace pelk
