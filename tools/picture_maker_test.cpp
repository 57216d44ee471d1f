/*
 * Tests the pictures from single pixels up to the finished program. The writer tests take the BMP
 * apart byte by byte or compare it with a second builder, and the tests of the kinds look at
 * properties such as density, symmetry and independence from row order. The command line is tested
 * twice: the parser directly, and the built program through a shell where one is available. The
 * last tests cover the helpers that the others lean on. Rows are passed around as strings of '1'
 * for black and '0', from the top, so that the maker, the PBM reader and the BMP builder can be
 * compared directly.
 */
#include "tools/picture_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "bitmap/bitmap_reader.h"
#include "testing/bmp_builder.h"
#include "testing/pbm.h"
#include "testing/temp_folder.h"
#include "testing/thrown_message.h"
#include "tools/make_picture.h"
#include "tools/picture_writers.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

// Puts a little-endian number together from its highest byte down, so the bytes 3E 00 00 00 give
// 62. Reading through at() turns a file that is too short into an exception instead of a wild
// read.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// The casts to unsigned char matter: where char is signed, a byte such as 0xFF would otherwise
// spread its sign over the upper bits.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                    static_cast<unsigned char>(bytes.at(at + 1)) << 8);
}

// The tests of the program use this as the expected file, so they show that the tool passes its
// options and bytes on correctly. The layout itself is checked by the WriteBmpTest cases.
std::string BmpBytes(const PictureOptions& options) {
  std::ostringstream out;
  WriteBmp(out, PictureMaker(options));
  return out.str();
}

/// The stored bit of pixel (x, y), y = 0 the top row, read straight from the file
/// as a bottom-up one-bit BMP.
int StoredBit(const std::string& bmp, std::int32_t width, std::int32_t height, std::int32_t x,
              std::int32_t y) {
  // Rows are padded to whole groups of four bytes: width 33 gives 64 / 32 * 4 = 8. It is worked
  // out here and not taken from RowStride, so that the writer is not measured by its own rule.
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  // The bottom row is stored first, so in a picture of height 6 the top row is stored row 5.
  const std::size_t row = static_cast<std::size_t>(height - 1 - y);
  // The rows begin at byte 62, after 14 bytes of file header, 40 of info header and 8 of palette.
  const auto byte = static_cast<unsigned char>(bmp.at(62 + row * stride + static_cast<std::size_t>(x) / 8));
  return (byte >> (7 - x % 8)) & 1;
}

/// Rows from the top as '1' (black) / '0', from the picture's pixel function.
std::vector<std::string> BlackRows(const PictureMaker& picture) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < picture.Width(); ++x) row += picture.IsBlack(x, y) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

/// Rows from the top as the BMP stores them: '1' = white.
std::vector<std::string> StoredRows(const std::vector<std::string>& blackRows) {
  // BlackRows and the BMP disagree on which colour is 1, so each character is flipped before the
  // rows go to OneBitBmp.
  std::vector<std::string> rows = blackRows;
  for (auto& row : rows)
    for (char& c : row) c = c == '1' ? '0' : '1';
  return rows;
}

// Counting whole bytes is right only because BlackRow leaves the bits past the width at 0.
std::int64_t CountBlack(const PictureMaker& picture) {
  std::vector<std::uint8_t> row(picture.RowBytes());
  std::int64_t count = 0;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    picture.BlackRow(y, row);
    for (std::uint8_t byte : row) count += std::popcount(byte);
  }
  return count;
}

// Kept by hand: a new kind is covered by the loops over all kinds only once it is listed here.
const PictureKind AllKinds[] = {PictureKind::Random, PictureKind::Sparse, PictureKind::Drawing,
                                PictureKind::Logo,   PictureKind::Blobs,  PictureKind::Gradient,
                                PictureKind::Discs};

// ---- the BMP writer -------------------------------------------------------------

TEST(WriteBmpTest, HeadersDescribeABottomUpOneBitPictureWithABlackWhitePalette) {
  // The widths lie on both sides of the 32-pixel step at which a row grows: 31 and 32 need 4
  // bytes, 33 needs 8, and 65 needs 12.
  struct Case {
    std::int32_t Width, Height;
    std::uint32_t Stride;
  };
  for (Case c : {Case{1, 1, 4}, Case{31, 2, 4}, Case{32, 3, 4}, Case{33, 2, 8}, Case{65, 1, 12}}) {
    SCOPED_TRACE(c.Width);
    const std::string bmp = BmpBytes({PictureKind::Logo, c.Width, c.Height});
    // The size must be right before the fields are read, so this check stops the test while the
    // others let it go on.
    ASSERT_EQ(bmp.size(), 62 + c.Stride * static_cast<std::uint32_t>(c.Height));
    EXPECT_EQ(RowStride(c.Width), c.Stride);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(U32(bmp, 2), bmp.size());
    EXPECT_EQ(U32(bmp, 6), 0u);
    EXPECT_EQ(U32(bmp, 10), 62u);
    EXPECT_EQ(U32(bmp, 14), 40u);
    EXPECT_EQ(static_cast<std::int32_t>(U32(bmp, 18)), c.Width);
    EXPECT_EQ(static_cast<std::int32_t>(U32(bmp, 22)), c.Height);  // positive: bottom-up
    EXPECT_EQ(U16(bmp, 26), 1);                                     // planes
    EXPECT_EQ(U16(bmp, 28), 1);                                     // bits per pixel
    EXPECT_EQ(U32(bmp, 30), 0u);                                    // no compression
    EXPECT_EQ(U32(bmp, 34), c.Stride * static_cast<std::uint32_t>(c.Height));
    EXPECT_EQ(U32(bmp, 46), 2u);  // colours used
    // Two palette entries of four bytes, black and then white, which is why a stored 1 means
    // white. The length is given because the literal holds zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(bmp.substr(54, 8), std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
  }
}

// Takes the expected colour from RandomPixelIsBlack while the file is made through BlackRow, so
// the row code and the pixel function are also checked against each other.
TEST(WriteBmpTest, StoresRowsBottomUpLeftmostPixelInTheHighBitWhiteAsOne) {
  const std::uint64_t seed = 77;
  for (std::int32_t width : {1, 7, 8, 9, 31, 32, 33, 64, 65}) {
    SCOPED_TRACE(width);
    const std::int32_t height = 6;
    const std::string bmp = BmpBytes({PictureKind::Random, width, height, 0.5, seed});
    const auto stride = static_cast<std::size_t>(RowStride(width));
    ASSERT_EQ(bmp.size(), 62 + stride * height);
    for (std::int32_t y = 0; y < height; ++y) {
      for (std::int32_t x = 0; x < width; ++x) {
        const bool black = RandomPixelIsBlack(seed, BlackThreshold(0.5), width, x, y);
        ASSERT_EQ(StoredBit(bmp, width, height, x, y), black ? 0 : 1) << x << "," << y;
      }
      // The bits from the width to the end of the stride must be 0 although white is stored as 1.
      // At width 33 these are bits 33 to 63.
      for (std::int32_t x = width; x < static_cast<std::int32_t>(stride * 8); ++x)
        ASSERT_EQ(StoredBit(bmp, width, height, x, y), 0) << "padding bit " << x;
    }
  }
}

TEST(WriteBmpTest, BlankAndFullPicturesHaveTheKnownRowBytes) {
  struct Case {
    PictureKind Kind;
    std::int32_t Width;
    double Density;
    std::string Row;  // one stored row, padding included
  };
  // At densities 0 and 1 the seed has no effect, so the bytes can be written down by hand. Twelve
  // white pixels are FF F0 and two bytes of padding; 33 are four times FF, then 80 and three bytes
  // of padding. A black row is all zeros, just like its padding.
  const Case cases[] = {
      {PictureKind::Random, 1, 0.0, std::string("\x80\0\0\0", 4)},
      {PictureKind::Random, 1, 1.0, std::string(4, '\0')},
      {PictureKind::Sparse, 33, 0.0, std::string("\xFF\xFF\xFF\xFF\x80\0\0\0", 8)},
      {PictureKind::Sparse, 33, 1.0, std::string(8, '\0')},
      {PictureKind::Random, 12, 0.0, std::string("\xFF\xF0\0\0", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PictureKindName(c.Kind)) + " " + std::to_string(c.Width));
    const std::string bmp = BmpBytes({c.Kind, c.Width, 3, c.Density, 5});
    EXPECT_EQ(bmp.substr(62), c.Row + c.Row + c.Row);
  }
}

TEST(WriteBmpTest, MatchesTheTestBuilderForTheSamePicture) {
  // Two independent writers of the common layout agree byte for byte.
  for (PictureKind kind : AllKinds) {
    SCOPED_TRACE(PictureKindName(kind));
    // A width of 37 fills neither a whole byte nor a whole group of four, so both the cut last
    // byte and the padding take part.
    const PictureOptions options{kind, 37, 23, 0.3, 9};
    EXPECT_EQ(BmpBytes(options), BuildBmp(OneBitBmp(StoredRows(BlackRows(PictureMaker(options))))));
  }
}

TEST(WritePbmTest, WritesTheBlackPixelsFromTheTopInShortCrLfLines) {
  // A row of 150 pixels does not fit in a line of 70 characters, so the writer has to break it.
  const PictureMaker picture({PictureKind::Drawing, 150, 20});
  std::ostringstream out;
  WritePbm(out, picture);
  const std::string text = out.str();
  EXPECT_EQ(text.substr(0, 12), "P1\r\n150 20\r\n");
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    // An empty line would make end equal to start, and the next check would then look at a
    // character before the line.
    ASSERT_GT(end, start);
    EXPECT_EQ(text[end - 1], '\r');
    // The length counted here leaves out the carriage return and the line feed.
    EXPECT_LE(end - 1 - start, 70u);
  }
  EXPECT_EQ(start, text.size());  // the last line is ended too
  // Reading the text back shows that the line breaks inside a row do not change the pixels.
  std::istringstream in(text);
  EXPECT_EQ(ReadPbm(in), BlackRows(picture));
}

// ---- the kinds ------------------------------------------------------------------

TEST(PictureKindsTest, EveryRowInAnyOrderStaysInsideTheWidth) {
  struct Size {
    std::int32_t Width, Height;
  };
  for (PictureKind kind : AllKinds) {
    // The sizes include a single pixel, single rows and columns, and very flat and very tall
    // pictures, where the shapes of the drawn kinds have hardly any room.
    for (Size size : {Size{1, 1}, Size{2, 1}, Size{1, 3}, Size{5, 7}, Size{33, 2}, Size{40, 41},
                      Size{3, 200}, Size{200, 3}}) {
      SCOPED_TRACE(std::string(PictureKindName(kind)) + " " + std::to_string(size.Width) + "x" +
                   std::to_string(size.Height));
      const PictureMaker picture({kind, size.Width, size.Height, 0.4, 3});
      std::vector<std::vector<std::uint8_t>> forward, backward(size.Height);
      for (std::int32_t y = 0; y < size.Height; ++y) {
        // The buffer starts out filled with a pattern, so a bit that BlackRow forgets to clear
        // shows up.
        std::vector<std::uint8_t> row(picture.RowBytes(), 0xA5);
        picture.BlackRow(y, row);
        // For width 33 the mask is 0xFF >> 1 = 0x7F, all but the one pixel in use. A width
        // divisible by 8 has no spare bits, and its mask would cover real pixels.
        if (size.Width % 8 != 0) {
          EXPECT_EQ(row.back() & (0xFF >> (size.Width % 8)), 0);
        }
        forward.push_back(row);
      }
      // These buffers start at zero and are filled from the bottom row up. Equal results mean that
      // neither the order of the calls nor the old contents of the buffer matter.
      for (std::int32_t y = size.Height - 1; y >= 0; --y) {
        backward[y].resize(picture.RowBytes());
        picture.BlackRow(y, backward[y]);
      }
      EXPECT_EQ(forward, backward);
    }
  }
}

// The seed is fixed, so the counts are the same in every run and the test cannot fail by chance
// now and then.
TEST(PictureKindsTest, RandomKindsAreBlackAtTheirDensity) {
  struct Case {
    PictureKind Kind;
    double Density;
    std::int32_t Width, Height;
  };
  const Case cases[] = {
      {PictureKind::Random, 0.5, 256, 256},   {PictureKind::Random, 0.3, 300, 200},
      {PictureKind::Random, 0.001, 1000, 1000}, {PictureKind::Sparse, 0.001, 2000, 2000},
      {PictureKind::Sparse, 0.05, 500, 400},   {PictureKind::Sparse, 0.5, 300, 300},
      {PictureKind::Sparse, 0.999, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PictureKindName(c.Kind)) + " " + std::to_string(c.Density));
    const double pixels = static_cast<double>(c.Width) * c.Height;
    const double expected = pixels * c.Density;
    // The spread of a count of independent pixels. For 256 x 256 at density 0.5 it is sqrt(65536 /
    // 4) = 128, so the count may differ from 32768 by up to 640.
    const double sigma = std::sqrt(pixels * c.Density * (1 - c.Density));
    const PictureMaker picture({c.Kind, c.Width, c.Height, c.Density, 11});
    EXPECT_NEAR(static_cast<double>(CountBlack(picture)), expected, 5 * sigma);
    // Spread evenly: the left and the right half of the rows hold about as many.
    std::int64_t left = 0;
    std::vector<std::uint8_t> row(picture.RowBytes());
    for (std::int32_t y = 0; y < c.Height; ++y) {
      picture.BlackRow(y, row);
      for (std::int32_t x = 0; x < c.Width / 2; ++x) left += (row[x / 8] >> (7 - x % 8)) & 1;
    }
    // Half the pixels have half the variance, hence the division by the root of 2: in the first
    // case the limit is about 453 instead of 640.
    EXPECT_NEAR(static_cast<double>(left), expected / 2, 5 * sigma / std::sqrt(2.0));
  }
}

TEST(PictureKindsTest, TheSeedChoosesThePicture) {
  for (PictureKind kind : {PictureKind::Random, PictureKind::Sparse, PictureKind::Blobs}) {
    SCOPED_TRACE(PictureKindName(kind));
    // The density of 0.05 matters to the random and sparse kinds; blobs are placed by the seed and
    // ignore it.
    const PictureOptions one{kind, 200, 50, 0.05, 1};
    PictureOptions other = one;
    other.Seed = 2;
    // Each call builds a new PictureMaker, so this shows that equal options give equal files.
    EXPECT_EQ(BmpBytes(one), BmpBytes(one));
    EXPECT_NE(BmpBytes(one), BmpBytes(other));
  }
}

/// The black share of columns [from, to) of a picture.
double BlackShare(const PictureMaker& picture, std::int32_t from, std::int32_t to) {
  // The bool from IsBlack is added as 0 or 1.
  std::int64_t black = 0;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    for (std::int32_t x = from; x < to; ++x) black += picture.IsBlack(x, y);
  }
  return static_cast<double>(black) / (static_cast<double>(to - from) * picture.Height());
}

TEST(PictureKindsTest, TheOrderPatternsHaveTheirShapes) {
  // The gradient darkens from left to right, each eighth by about an eighth.
  const PictureMaker gradient({PictureKind::Gradient, 320, 64});
  // Each band is 40 columns wide and should be as dark as its middle: 0.5 / 8 = 0.0625 for the
  // first and 7.5 / 8 = 0.9375 for the last.
  for (std::int32_t k = 0; k < 8; ++k) {
    EXPECT_NEAR(BlackShare(gradient, 40 * k, 40 * (k + 1)), (k + 0.5) / 8, 0.02) << k;
  }
  // Two discs: rows through their centres cross two runs, one in each half; the corners
  // are white.
  const PictureMaker discs({PictureKind::Discs, 400, 200});
  // Each half is a square of 200 x 200, and a disc touching all its sides would cover pi / 4,
  // about 0.79 of it. The bound therefore asks for a large disc without fixing its radius.
  EXPECT_GT(BlackShare(discs, 0, 200), 0.55);
  // One pixel is 1 / 40000 of a half, far more than the tolerance, so both halves must hold
  // exactly as many black pixels.
  EXPECT_NEAR(BlackShare(discs, 0, 200), BlackShare(discs, 200, 400), 1e-9);
  EXPECT_FALSE(discs.IsBlack(0, 0) || discs.IsBlack(399, 199) || discs.IsBlack(200, 100));
  EXPECT_TRUE(discs.IsBlack(100, 100) && discs.IsBlack(300, 100));
  // Blobs: separate dark spots covering a small share of the picture.
  const PictureMaker blobs({PictureKind::Blobs, 320, 320});
  // The bounds are wide on purpose: the discs may overlap, so only a rough share can be expected.
  const double share = BlackShare(blobs, 0, 320);
  EXPECT_GT(share, 0.05);
  EXPECT_LT(share, 0.4);
}

TEST(PictureKindsTest, DrawingHasLongHorizontalBlackRunsAndWhiteLettering) {
  const PictureMaker picture({PictureKind::Drawing, 1000, 800});
  std::int32_t longestRun = 0;
  std::int32_t mostRuns = 0;  // in one row: the lettering breaks a row into many runs
  std::int64_t black = 0;
  for (std::int32_t y = 0; y < picture.Height(); ++y) {
    std::int32_t run = 0, runs = 0;
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      if (picture.IsBlack(x, y)) {
        ++black;
        // Counts a run at its first pixel, so it has to come before the next statement raises run
        // above 0.
        runs += run == 0;
        longestRun = std::max(longestRun, ++run);
      } else {
        run = 0;
      }
    }
    mostRuns = std::max(mostRuns, runs);
  }
  // At least one row must be black without a break over four fifths of the width.
  EXPECT_GE(longestRun, 800);
  EXPECT_GE(mostRuns, 20);
  EXPECT_GT(black, 1000 * 800 / 10);
  EXPECT_LT(black, 1000 * 800 / 2);
}

TEST(PictureKindsTest, LogoHasItsFrameAndTheDiscAtTheCentreOfTheRing) {
  struct Case {
    std::int32_t Width, Height, DiscX, DiscY;
  };
  // In each case the centre of the disc lies half the shorter side from the left and from the top:
  // 30 for both 120 x 60 and 60 x 120, and 50 for 400 x 100.
  for (Case c : {Case{120, 60, 30, 30}, Case{60, 120, 30, 30}, Case{400, 100, 50, 50}}) {
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height));
    const PictureMaker picture({PictureKind::Logo, c.Width, c.Height});
    for (std::int32_t x = 0; x < c.Width; ++x) {
      EXPECT_TRUE(picture.IsBlack(x, 0));
      EXPECT_TRUE(picture.IsBlack(x, c.Height - 1));
    }
    for (std::int32_t y = 0; y < c.Height; ++y) {
      EXPECT_TRUE(picture.IsBlack(0, y));
      EXPECT_TRUE(picture.IsBlack(c.Width - 1, y));
    }
    EXPECT_TRUE(picture.IsBlack(c.DiscX, c.DiscY));
    // With the centre at 30 this looks at column 30 + 11 = 41, and the next line at 30 + 18 = 48.
    // The offsets grow with the picture, so they find the gap and the ring at each of the sizes.
    EXPECT_FALSE(picture.IsBlack(c.DiscX + c.DiscX * 38 / 100, c.DiscY));  // between disc and ring
    EXPECT_TRUE(picture.IsBlack(c.DiscX + c.DiscX * 60 / 100, c.DiscY));   // the ring
  }
}

TEST(PictureMakerTest, RefusesPicturesABmpCannotHold) {
  // Each entry but one breaks a single rule. The wide picture that is accepted costs nothing to
  // test, because the constructor makes no rows.
  const PictureOptions cases[] = {
      {PictureKind::Random, 0, 5},
      {PictureKind::Random, 5, 0},
      {PictureKind::Logo, -1, 5},
      {PictureKind::Random, 5, 5, -0.1},
      {PictureKind::Random, 5, 5, 1.5},
      {PictureKind::Sparse, 5, 5, std::nan("")},
      {PictureKind::Random, 2147483647, 2},  // 2 x 268 MB of rows: still fits
      {PictureKind::Random, 65536, 1048576},  // 8 GiB of rows
  };
  for (const PictureOptions& options : cases) {
    SCOPED_TRACE(std::to_string(options.Width) + "x" + std::to_string(options.Height) + " " +
                 std::to_string(options.Density));
    // The width marks the one case that must be accepted. Its rows take 268435456 bytes each,
    // about 537 million for both, well below the limit of 2^32 - 1.
    if (options.Width == 2147483647)
      EXPECT_NO_THROW(PictureMaker{options});
    else
      EXPECT_THROW(PictureMaker{options}, std::invalid_argument);
  }
}

// ---- the command line ---------------------------------------------------------

TEST(ParsePictureArgumentsTest, ReadsEveryOptionInAnyOrder) {
  // Mixes both ways of giving a value, "--pbm=truth.pbm" and "--height" followed by "7", and puts
  // the output file first to show that its place is free.
  const PictureRequest request = ParsePictureArguments(
      {"out.bmp", "--seed", "18446744073709551615", "--pbm=truth.pbm", "--height", "7", "--kind",
       "sparse", "--density=1e-3", "--width", "9"});
  EXPECT_FALSE(request.Help);
  EXPECT_EQ(request.Picture.Kind, PictureKind::Sparse);
  EXPECT_EQ(request.Picture.Width, 9);
  EXPECT_EQ(request.Picture.Height, 7);
  // Exact equality is right here: from_chars and the compiler both round to the double nearest to
  // one thousandth.
  EXPECT_EQ(request.Picture.Density, 0.001);
  // The largest seed, 2^64 - 1, which a detour through a signed or floating type would spoil.
  EXPECT_EQ(request.Picture.Seed, 18446744073709551615u);
  EXPECT_EQ(request.Output, "out.bmp");
  EXPECT_EQ(request.Truth, "truth.pbm");

  struct Case {
    std::string Kind;
    double Density;
  };
  for (const Case& c : {Case{"random", 0.5}, Case{"sparse", 0.001}}) {
    SCOPED_TRACE(c.Kind);
    const PictureRequest defaults = ParsePictureArguments({"--kind", c.Kind, "--width", "3", "--height", "2", "o.bmp"});
    EXPECT_EQ(defaults.Picture.Density, c.Density);
    EXPECT_EQ(defaults.Picture.Seed, 1u);
    EXPECT_EQ(defaults.Truth, "");
  }
  // The width is not a number, but the parser returns at --help before it looks at the values it
  // has collected.
  EXPECT_TRUE(ParsePictureArguments({"--width", "x", "--help"}).Help);
}

TEST(ParsePictureArgumentsTest, RefusesBadArgumentsWithAOneLineReason) {
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  };
  // Complete except for the output file, so a case built on it fails only through what it adds.
  const std::vector<std::string> ok = {"--kind", "random", "--width", "4", "--height", "4"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = ok;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const Case cases[] = {
      {with({}), "the output file is missing"},
      {with({"a.bmp", "b.bmp"}), "more than one output file: 'a.bmp' and 'b.bmp'"},
      {with({"--colour", "red", "a.bmp"}), "unknown option '--colour'"},
      {with({"-x", "a.bmp"}), "unknown option '-x'"},
      {with({"a.bmp", "--seed"}), "--seed needs a value"},
      {with({"--width", "5", "a.bmp"}), "--width is given twice"},
      {{"--width", "4", "--height", "4", "a.bmp"}, "--kind is missing"},
      {{"--kind", "noise", "--width", "4", "--height", "4", "a.bmp"},
       "unknown kind 'noise' (random, sparse, drawing, logo, blobs, gradient or discs)"},
      {{"--kind", "logo", "--height", "4", "a.bmp"}, "--width is missing"},
      {{"--kind", "logo", "--width", "4", "a.bmp"}, "--height is missing"},
      {{"--kind", "logo", "--width", "0", "--height", "4", "a.bmp"},
       "--width must be a whole number from 1 to 2147483647, not '0'"},
      {{"--kind", "logo", "--width", "4x", "--height", "4", "a.bmp"},
       "--width must be a whole number from 1 to 2147483647, not '4x'"},
      {{"--kind", "logo", "--width", "4", "--height", "2147483648", "a.bmp"},
       "--height must be a whole number from 1 to 2147483647, not '2147483648'"},
      {{"--kind", "logo", "--width", "4", "--height", "", "a.bmp"},
       "--height must be a whole number from 1 to 2147483647, not ''"},
      {with({"--density", "1.01", "a.bmp"}), "--density must be a number from 0 to 1, not '1.01'"},
      {with({"--density", "nan", "a.bmp"}), "--density must be a number from 0 to 1, not 'nan'"},
      {with({"--density", "0x0.8", "a.bmp"}), "--density must be a number from 0 to 1, not '0x0.8'"},
      {with({"--seed", "-1", "a.bmp"}),
       "--seed must be a whole number from 0 to 18446744073709551615, not '-1'"},
      {{"--kind", "logo", "--width", "4", "--height", "4", "--seed", "3", "a.bmp"},
       "--seed is used only by the kinds random, sparse and blobs"},
      {{"--kind", "drawing", "--width", "4", "--height", "4", "--density", "0.1", "a.bmp"},
       "--density is used only by the kinds random and sparse"},
      {with({"--pbm=", "a.bmp"}), "--pbm needs a file name"},
      {{"--kind", "random", "--width", "65536", "--height", "1048576", "a.bmp"},
       "the picture is too big for a BMP file (over 4 GiB)"},
  };
  // The whole message is compared, since it is what the user sees. The order of the parser's
  // checks therefore matters wherever a command line has more than one thing wrong with it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { ParsePictureArguments(c.Args); }), c.Message);
  }
}

#if defined(PELK_TESTS_HAVE_POSIX_SHELL)  // see tools/CMakeLists.txt

// Inside single quotes the shell takes everything literally but the quote itself. That one is
// written by closing the quotes, adding an escaped quote and opening them again, so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// Runs a shell command line and gives its exit status.
int Shell(const std::string& command) {
  // The value from system() packs the exit code together with the way the process ended. A program
  // stopped by a signal gives -1, which none of the tests expects.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the built program as a user would, so main and its handling of the arguments are covered
// too. Each test gets a fresh folder, and In() gives names inside it.
class MakePictureCommandTest : public testing::Test {
 protected:
  /// Runs pelk-make-picture with the arguments and gives its exit status; what it
  /// writes to stderr goes to Errors.
  int RunTool(const std::vector<std::string>& args) {
    std::string command = Quoted(PELK_MAKE_PICTURE_PATH);
    for (const auto& arg : args) command += " " + Quoted(arg);
    // The messages are caught in a file inside the test's own folder. It is removed before the
    // function returns, so FilesIn lists only what the tool left behind.
    const fs::path errors = Folder.Path() / "stderr.txt";
    const int status = Shell(command + " >/dev/null 2>" + Quoted(errors.string()));
    Errors = ReadBinaryFile(errors);
    fs::remove(errors);
    return status;
  }

  std::vector<std::string> FilesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string In(const std::string& name) const { return (Folder.Path() / name).string(); }

  TempFolder Folder;
  std::string Errors;
};

TEST_F(MakePictureCommandTest, WritesThePictureAndItsTruth) {
  ASSERT_EQ(RunTool({"--kind", "random", "--width", "75", "--height", "9", "--density", "0.25", "--seed",
                 "4", "--pbm", In("truth.pbm"), In("out.bmp")}),
            0)
      << Errors;
  EXPECT_EQ(Errors, "");
  const PictureOptions options{PictureKind::Random, 75, 9, 0.25, 4};
  EXPECT_EQ(ReadBinaryFile(In("out.bmp")), BmpBytes(options));
  EXPECT_EQ(ReadPbmFile(In("truth.pbm")), BlackRows(PictureMaker(options)));
  // The exact list also shows that no temporary file stays behind after a successful run.
  EXPECT_EQ(FilesIn(Folder.Path()), (std::vector<std::string>{"out.bmp", "truth.pbm"}));
}

TEST_F(MakePictureCommandTest, ReplacesAnOldPictureOnlyWhenTheNewOneIsComplete) {
  WriteBinaryFile(In("out.bmp"), "old");
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Message;
  };
  // The folder "missing" is never created, so the truth cannot be created, and that happens only
  // after the BMP has been written under its temporary name.
  const std::string missing = In("missing/truth.pbm");
  // The three cases stop at different points: in the parser, after the BMP is written but not
  // committed, and at the comparison of the two names.
  const Case cases[] = {
      {{"--kind", "logo", "--width", "0", "--height", "3", In("out.bmp")}, 2,
       "pelk-make-picture: --width must be a whole number from 1 to 2147483647, not '0' (see --help)\n"},
      {{"--kind", "logo", "--width", "8", "--height", "3", "--pbm", missing, In("out.bmp")}, 1,
       "pelk-make-picture: cannot create '" + missing + "': No such file or directory\n"},
      {{"--kind", "logo", "--width", "8", "--height", "3", "--pbm", In("out.bmp"), In("out.bmp")}, 2,
       "pelk-make-picture: the picture and its truth cannot be the same file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(RunTool(c.Args), c.Status);
    EXPECT_EQ(Errors, c.Message);
    EXPECT_EQ(ReadBinaryFile(In("out.bmp")), "old");
    EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"out.bmp"});  // no temporary left
  }
  // The same target is replaced once a run succeeds, so the old contents above survived because of
  // the failures and not because files are never replaced.
  EXPECT_EQ(RunTool({"--kind", "logo", "--width", "8", "--height", "3", In("out.bmp")}), 0);
  EXPECT_EQ(ReadBinaryFile(In("out.bmp")), BmpBytes({PictureKind::Logo, 8, 3}));
}

TEST_F(MakePictureCommandTest, ReportsAnOutputItCannotCreateAndLeavesNothing) {
  fs::create_directory(In("folder"));
  struct Case {
    std::string Output;
    std::string Message;
  };
  // The last two name the same folder. The one ending in a slash has an empty file name, and the
  // message repeats the name just as it was given.
  const Case cases[] = {
      {In("missing/out.bmp"), "cannot create '" + In("missing/out.bmp") + "': No such file or directory"},
      {In("folder"), "'" + In("folder") + "' is a folder, not a file name"},
      {In("folder") + "/", "'" + In("folder") + "/' is a folder, not a file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    EXPECT_EQ(RunTool({"--kind", "drawing", "--width", "20", "--height", "10", c.Output}), 1);
    EXPECT_EQ(Errors, "pelk-make-picture: " + c.Message + "\n");
    EXPECT_EQ(FilesIn(Folder.Path()), std::vector<std::string>{"folder"});
    // Nothing may have been written inside the folder that was named as the target.
    EXPECT_TRUE(FilesIn(In("folder")).empty());
  }
}

TEST_F(MakePictureCommandTest, HelpDescribesTheOptions) {
  const fs::path out = Folder.Path() / "help.txt";
  // Calls the shell directly because RunTool throws away what the program writes to stdout.
  ASSERT_EQ(Shell(Quoted(PELK_MAKE_PICTURE_PATH) + " --help >" + Quoted(out.string())), 0);
  EXPECT_EQ(ReadBinaryFile(out), std::string(PictureUsage));
}

// The stored examples must equal fresh output byte for byte, so a change to a kind that they use
// means making them again with the script.
TEST(ExamplePicturesTest, AreExactlyWhatTheScriptMakesWithThisProgram) {
  TempFolder folder;
  const fs::path examples = fs::path(PELK_SOURCE_DIR) / "examples";
  ASSERT_EQ(Shell("bash " + Quoted((examples / "make-pictures").string()) + " " +
                  Quoted(PELK_MAKE_PICTURE_PATH) + " " + Quoted(folder.Path().string())),
            0);
  // In sorted order, to match the list below. An example added to the script has to be added here
  // as well.
  const std::vector<std::string> made = {"dots.bmp", "pelk-logo.bmp"};
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, made);
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadBinaryFile(folder.Path() / name), ReadBinaryFile(examples / name));
  }
}

#endif  // PELK_TESTS_HAVE_POSIX_SHELL

// ---- the test helpers used with these pictures ---------------------------------

TEST(ReadPbmTest, ReadsTheSampleTruths) {
  struct Case {
    std::string Name;
    std::size_t Width, Height;
  };
  const fs::path samples = fs::path(PELK_SOURCE_DIR) / "tests/data/bmp-samples";
  for (const Case& c : {Case{"gimp_mono__pat37x23", 37, 23}, Case{"imagemagick_mono-bmp3__solid8x8b", 8, 8},
                        Case{"java-imageio_topdown__draw640x480", 640, 480}}) {
    SCOPED_TRACE(c.Name);
    const auto rows = ReadPbmFile(samples / (c.Name + ".pbm"));
    ASSERT_EQ(rows.size(), c.Height);
    for (const auto& row : rows) ASSERT_EQ(row.size(), c.Width);
    // Sizes alone would also fit a reader that returned nothing but zeros, so at least one black
    // pixel is asked for.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const std::string& r) { return r.find('1') != r.npos; }));
  }
}

TEST(ReadPbmTest, TakesCommentsAndAnySpacingAndRefusesAnythingElse) {
  // The pixels of the first row are spread over two lines and those of the second are run
  // together. Line breaks mean nothing to the reader; the width of 3 alone splits the digits into
  // 101 and 011.
  std::istringstream loose("P1 # made by hand\n3\n# height next\n2 1 0\n1\r\n011 # done\n");
  EXPECT_EQ(ReadPbm(loose), (std::vector<std::string>{"101", "011"}));
  // In turn: no text, another format, a width of zero, no height, too few pixels, a digit other
  // than 0 and 1, a pixel too many, a negative width, no space after the P1, and a width far too
  // large.
  for (const char* text : {"", "P2\n1 1\n0\n", "P1\n0 1\n", "P1\n1\n", "P1\n2 1\n0\n", "P1\n1 1\n2\n",
                           "P1\n1 1\n0 1\n", "P1\n-1 1\n1\n", "P11 1\n1\n", "P1\n99999999999 1\n"}) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    EXPECT_THROW(ReadPbm(in), std::runtime_error);
  }
}

TEST(BuildBmpTest, BuildsTheOddLayoutsAReaderMeets) {
  const std::vector<std::string> rows = {"10", "01"};  // top row first
  // The first pixel is the high bit, so "10" is stored as 0x80 and "01" as 0x40, each followed by
  // three bytes of padding.
  const std::string topRow("\x80\0\0\0", 4), bottomRow("\x40\0\0\0", 4);
  {
    SCOPED_TRACE("bottom-up, 40-byte header");
    const std::string bmp = BuildBmp(OneBitBmp(rows));
    EXPECT_EQ(bmp.size(), 62u + 8);
    EXPECT_EQ(U32(bmp, 10), 62u);
    EXPECT_EQ(bmp.substr(62), bottomRow + topRow);
  }
  {
    SCOPED_TRACE("top-down");
    BmpSpec layout = OneBitBmp(rows);
    // A negative height marks a file whose rows run from the top, so the same two rows come out in
    // the opposite order.
    layout.Height = -2;
    const std::string bmp = BuildBmp(layout);
    EXPECT_EQ(static_cast<std::int32_t>(U32(bmp, 22)), -2);
    EXPECT_EQ(bmp.substr(62), topRow + bottomRow);
  }
  {
    SCOPED_TRACE("12-byte header");
    BmpSpec layout = OneBitBmp(rows);
    layout.InfoHeaderSize = 12;
    // Changes only the header field, while the rows stay two pixels wide. The value needs all 16
    // bits, so it would show up as negative if the field were taken as signed.
    layout.Width = 65535;
    layout.Palette = {{1, 2, 3}, {4, 5, 6}};
    const std::string bmp = BuildBmp(layout);
    EXPECT_EQ(U32(bmp, 10), 14u + 12 + 6);
    EXPECT_EQ(U32(bmp, 14), 12u);
    EXPECT_EQ(U16(bmp, 18), 65535);
    EXPECT_EQ(U16(bmp, 20), 2);
    EXPECT_EQ(U16(bmp, 24), 1);  // bit count
    // The short header goes with palette entries of three bytes, blue first, so the colour {1, 2,
    // 3} is stored as 03 02 01.
    EXPECT_EQ(bmp.substr(26, 6), "\x03\x02\x01\x06\x05\x04");
    EXPECT_EQ(bmp.substr(32), bottomRow + topRow);
  }
  {
    SCOPED_TRACE("124-byte header, gap, offset field, padding bits, extra bytes, truncation");
    BmpSpec layout = OneBitBmp(rows);
    layout.InfoHeaderSize = 124;
    layout.GapBeforeRows = 3;
    layout.SetUnusedBits = true;
    layout.Extra = "ICC";
    const std::string full = BuildBmp(layout);
    const std::size_t rowsAt = 14 + 124 + 8 + 3;
    EXPECT_EQ(U32(full, 10), rowsAt);
    EXPECT_EQ(U32(full, 2), full.size());
    EXPECT_EQ(full.substr(rowsAt - 3, 3), std::string(3, '\0'));
    // With the unused bits set, 01 followed by 30 ones is 7F FF FF FF, and 10 followed by ones is
    // BF FF FF FF. The extra bytes come straight after the last row.
    EXPECT_EQ(full.substr(rowsAt), "\x7F\xFF\xFF\xFF\xBF\xFF\xFF\xFFICC");
    // The offset field is written as given, even though it points far outside the file: 2^30 is 00
    // 00 00 40 in little-endian order. Cutting to 20 bytes leaves the other fields as they were,
    // including the file size of the uncut file.
    layout.PixelOffset = 1u << 30;
    layout.TruncateTo = 20;
    const std::string cut = BuildBmp(layout);
    EXPECT_EQ(cut, full.substr(0, 10) + std::string("\0\0\0\x40", 4) + full.substr(14, 6));
  }
}

TEST(TempFolderTest, EntersAFreshFolderAndRemovesItWithItsContents) {
  const fs::path before = fs::current_path();
  fs::path path;
  {
    // Two folders at once show that names are not shared. The inner block ends their lives before
    // the checks that follow it.
    TempFolder one, two;
    path = one.Path();
    EXPECT_NE(one.Path(), two.Path());
    EXPECT_TRUE(fs::is_empty(one.Path()));
    one.Enter();
    // The system reports the current folder with links resolved, and the path of a temporary
    // folder may contain one, so the expected path is resolved too.
    EXPECT_EQ(fs::current_path(), fs::canonical(path));
    // The relative name lands in the new folder only if Enter really changed the current one; the
    // file is then read back by its full path.
    fs::create_directories("a/b");
    // A zero byte and a CR LF pair would not survive a text mode or a C string, so this also
    // checks that both helpers work on raw bytes.
    WriteBinaryFile("a/b/c.bin", std::string("\0\r\n", 3));
    EXPECT_EQ(ReadBinaryFile(path / "a/b/c.bin"), std::string("\0\r\n", 3));
  }
  // Leaving the block must bring back the old current folder as well as delete the temporary one
  // with the nested folders in it.
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace pelk
