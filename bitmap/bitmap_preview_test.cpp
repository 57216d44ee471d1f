// The preview of a one-bit picture: its content at its own size and reduced, either row
// order and palette order, pictures as wide and as large as the run takes, in the memory
// of the preview and one band.

#include "bitmap/bitmap_preview.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "model/errors.h"
#include "testing/bmp_builder.h"
#include "testing/sample_texts.h"
#include "testing/temp_folder.h"
#include "tools/picture_maker.h"

// Every allocation of this test program is counted, so that a test can see the most that
// a call held at once. The operators are never inlined, so that a tool that replaces the
// allocator (Valgrind) replaces all of them; the counts are then not kept.
namespace {
std::atomic<std::int64_t> LiveBytes{0};
std::atomic<std::int64_t> PeakBytes{0};

#if defined(_WIN32)
// Windows' heap: _msize measures malloc's blocks. Its runtime has no aligned block that
// free takes back, so an aligned block lies inside a larger one whose start it keeps just
// before itself.
std::size_t UsableSize(void* memory) { return _msize(memory); }
void* BlockOf(void* memory) { return static_cast<void**>(memory)[-1]; }
std::size_t AlignedSize(void* memory) { return _msize(BlockOf(memory)); }
void* AlignedAllocate(std::size_t alignment, std::size_t size) {
  void* block = std::malloc(size + alignment + sizeof(void*));
  if (block == nullptr) return nullptr;
  const auto start = reinterpret_cast<std::uintptr_t>(block) + sizeof(void*);
  void** memory = reinterpret_cast<void**>((start + alignment - 1) / alignment * alignment);
  memory[-1] = block;
  return memory;
}
void AlignedFree(void* memory) { std::free(BlockOf(memory)); }
#else
std::size_t UsableSize(void* memory) { return malloc_usable_size(memory); }
std::size_t AlignedSize(void* memory) { return malloc_usable_size(memory); }
void* AlignedAllocate(std::size_t alignment, std::size_t size) {
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void AlignedFree(void* memory) { std::free(memory); }
#endif

void* Counted(void* memory, std::size_t usable) {
  const std::int64_t live = LiveBytes += static_cast<std::int64_t>(usable);
  std::int64_t peak = PeakBytes.load();
  while (live > peak && !PeakBytes.compare_exchange_weak(peak, live)) {
  }
  return memory;
}

void* Counted(void* memory) {
  if (memory == nullptr) throw std::bad_alloc();
  return Counted(memory, UsableSize(memory));
}

void Uncounted(void* memory) noexcept {
  if (memory == nullptr) return;
  LiveBytes -= static_cast<std::int64_t>(UsableSize(memory));
  std::free(memory);
}

void* Aligned(std::size_t size, std::align_val_t align) {
  void* memory = AlignedAllocate(static_cast<std::size_t>(align), size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return Counted(memory, AlignedSize(memory));
}

void UncountedAligned(void* memory) noexcept {
  if (memory == nullptr) return;
  LiveBytes -= static_cast<std::int64_t>(AlignedSize(memory));
  AlignedFree(memory);
}
}  // namespace

#define PELK_NOINLINE __attribute__((noinline))
PELK_NOINLINE void* operator new(std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
PELK_NOINLINE void* operator new[](std::size_t size) { return Counted(std::malloc(size == 0 ? 1 : size)); }
PELK_NOINLINE void* operator new(std::size_t size, std::align_val_t align) { return Aligned(size, align); }
PELK_NOINLINE void* operator new[](std::size_t size, std::align_val_t align) { return Aligned(size, align); }
// The nothrow forms too (std::stable_sort's buffer takes one): the library's own would
// hand the sized delete above memory it did not take with malloc.
PELK_NOINLINE void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* memory = std::malloc(size == 0 ? 1 : size);
  return memory == nullptr ? nullptr : Counted(memory, UsableSize(memory));
}
PELK_NOINLINE void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  void* memory = std::malloc(size == 0 ? 1 : size);
  return memory == nullptr ? nullptr : Counted(memory, UsableSize(memory));
}
PELK_NOINLINE void operator delete(void* memory, const std::nothrow_t&) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete[](void* memory, const std::nothrow_t&) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete(void* memory) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete[](void* memory) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete(void* memory, std::size_t) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete[](void* memory, std::size_t) noexcept { Uncounted(memory); }
PELK_NOINLINE void operator delete(void* memory, std::align_val_t) noexcept { UncountedAligned(memory); }
PELK_NOINLINE void operator delete[](void* memory, std::align_val_t) noexcept { UncountedAligned(memory); }
PELK_NOINLINE void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  UncountedAligned(memory);
}
PELK_NOINLINE void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  UncountedAligned(memory);
}
#undef PELK_NOINLINE

namespace pelk {
namespace {

namespace fs = std::filesystem;

// The preview area of the window: the fit box leaves room for the stretch box below.
constexpr PreviewBoxes WindowBoxes{373, 363, 373, 383};

/// Whether the counts are kept: not where a tool has replaced the allocator.
bool AllocationsAreCounted() {
  const std::int64_t before = LiveBytes.load();
  const auto block = std::make_unique<char[]>(1 << 20);
  return LiveBytes.load() - before >= (1 << 20) && block != nullptr;
}

/// The most the call held at once beyond what was held before it, or nothing when the
/// allocations are not counted.
template <typename Call>
std::optional<std::int64_t> PeakOf(Call&& call) {
  const bool counted = AllocationsAreCounted();
  const std::int64_t before = LiveBytes.load();
  PeakBytes = before;
  call();
  if (!counted) {
    // Valgrind, which preloads its allocator, is the one reason for that.
    const char* preloaded = std::getenv("LD_PRELOAD");
    EXPECT_TRUE(preloaded != nullptr && std::string_view(preloaded).find("vgpreload") != std::string_view::npos)
        << "the allocations are not counted";
    return std::nullopt;
  }
  return PeakBytes.load() - before;
}

/// The grey levels the preview should show, pixel by pixel: `dark(x, y)` (0 = top).
template <typename Dark>
GreyImage Expected(std::int32_t width, std::int32_t height, std::int32_t targetWidth, std::int32_t targetHeight,
                     std::int32_t left, std::int32_t top, bool reduce, Dark&& dark) {
  GreyImage picture{targetWidth, targetHeight, {}};
  std::vector<std::uint64_t> darkCount(static_cast<std::size_t>(targetWidth) * targetHeight, 0);
  std::vector<std::uint64_t> cells(darkCount.size(), 0);
  if (!reduce) {
    for (std::int32_t y = 0; y < targetHeight; ++y) {
      for (std::int32_t x = 0; x < targetWidth; ++x) picture.Grey.push_back(dark(left + x, top + y) ? 0 : 255);
    }
    return picture;
  }
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const std::size_t cell = static_cast<std::size_t>(y * targetHeight / height * targetWidth + x * targetWidth / width);
      ++cells[cell];
      darkCount[cell] += dark(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)) ? 1 : 0;
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    picture.Grey.push_back(static_cast<std::uint8_t>(((cells[i] - darkCount[i]) * 255 + cells[i] / 2) / cells[i]));
  }
  return picture;
}

class BitmapPreviewTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = Folder.Path() / name;
    WriteBinaryFile(path, bytes);
    return path.string();
  }
  TempFolder Folder;
};

TEST_F(BitmapPreviewTest, FitKeepsTheProportionsAndTheOwnSizeWhereItFits) {
  struct Case { std::int64_t Width, Height; std::int32_t FitWidth, FitHeight; };
  for (Case c : {Case{40, 30, 40, 30}, Case{373, 363, 373, 363}, Case{746, 363, 373, 182}, Case{400, 400, 363, 363},
                 Case{65535, 2, 373, 1}, Case{1, 100000, 1, 363}, Case{20000, 20000, 363, 363}}) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
    std::int32_t width = 0, height = 0;
    FitInto(c.Width, c.Height, 373, 363, width, height);
    EXPECT_EQ(width, c.FitWidth);
    EXPECT_EQ(height, c.FitHeight);
  }
}

TEST_F(BitmapPreviewTest, ShowsDarkPixelsBlackInEitherRowAndPaletteOrder) {
  // Rows as a person reads them, '1' for a dark pixel.
  const std::vector<std::string> dark = {"1100", "0001"};
  const GreyImage expected{4, 2, {0, 0, 255, 255, 255, 255, 255, 0}};
  struct Case { const char* What; bool TopDown; bool WhiteFirst; };
  for (Case c : {Case{"bottom-up", false, false}, Case{"top-down", true, false}, Case{"white first", false, true}}) {
    SCOPED_TRACE(c.What);
    BmpSpec layout = OneBitBmp({});
    for (const std::string& row : dark) {
      std::string stored;
      for (char pixel : row) stored += (pixel == '1') == c.WhiteFirst ? '1' : '0';
      layout.Rows.push_back(stored);
    }
    if (c.WhiteFirst) layout.Palette = {{255, 255, 255}, {0, 0, 0}};
    layout.Width = 4;
    layout.Height = c.TopDown ? -2 : 2;
    const auto preview = ReadBitmapPreview(Write("p.bmp", BuildBmp(layout)), WindowBoxes);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->Width, 4);
    EXPECT_EQ(preview->Height, 2);
    EXPECT_EQ(preview->Whole, expected);
    EXPECT_EQ(preview->Middle, GreyImage{});
  }
}

TEST_F(BitmapPreviewTest, APictureOfNoRowsShowsNothing) {
  BmpSpec layout = OneBitBmp({});
  layout.Width = 576;
  const auto preview = ReadBitmapPreview(Write("empty.bmp", BuildBmp(layout)), {7, 5, 6, 4});
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Width, 576);
  EXPECT_EQ(preview->Height, 0);
  EXPECT_EQ(preview->Whole, GreyImage{});
  EXPECT_EQ(preview->Middle, GreyImage{});
}

TEST_F(BitmapPreviewTest, ReducesEveryPartOfThePictureAcrossBands) {
  // Pictures wider, taller and larger than small boxes, read a row or a few rows at a time.
  struct Case { std::int32_t Width, Height; PreviewBoxes Boxes; std::size_t Band; bool TopDown; };
  for (Case c : {Case{1000, 37, {50, 40, 30, 20}, 1, false}, Case{37, 1000, {50, 40, 30, 20}, 64, true},
                 Case{301, 299, {50, 40, 301, 299}, 4096, false}, Case{129, 3, {7, 7, 5, 5}, 16, true}}) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " band " << c.Band);
    const PictureMaker maker(PictureOptions{PictureKind::Drawing, c.Width, c.Height, 0.5, 1});
    BmpSpec layout = OneBitBmp({});
    std::vector<std::uint8_t> bits(maker.RowBytes());
    for (std::int32_t y = 0; y < c.Height; ++y) {
      maker.BlackRow(y, bits);
      std::string row;
      for (std::int32_t x = 0; x < c.Width; ++x) row += (bits[x >> 3] >> (7 - (x & 7))) & 1 ? '0' : '1';
      layout.Rows.push_back(row);
    }
    layout.Width = c.Width;
    layout.Height = c.TopDown ? -c.Height : c.Height;
    const auto preview = ReadBitmapPreview(Write("p.bmp", BuildBmp(layout)), c.Boxes, c.Band);
    ASSERT_TRUE(preview);
    std::int32_t fitWidth = 0, fitHeight = 0;
    FitInto(c.Width, c.Height, c.Boxes.FitWidth, c.Boxes.FitHeight, fitWidth, fitHeight);
    const auto dark = [&](std::int32_t x, std::int32_t y) { return layout.Rows[y][x] == '0'; };
    EXPECT_EQ(preview->Whole, Expected(c.Width, c.Height, fitWidth, fitHeight, 0, 0, true, dark));
    const std::int32_t windowWidth = std::min(c.Width, c.Boxes.WindowWidth);
    const std::int32_t windowHeight = std::min(c.Height, c.Boxes.WindowHeight);
    EXPECT_EQ(preview->Middle, Expected(c.Width, c.Height, windowWidth, windowHeight, (c.Width - windowWidth) / 2,
                                        (c.Height - windowHeight) / 2, false, dark));
  }
}

TEST_F(BitmapPreviewTest, APictureOfTheWidestRowIsReducedToOneRow) {
  // The top row dark in its left half, the bottom row light but for its last pixel.
  constexpr std::int32_t Width = 65535;
  const std::string top = std::string(32768, '0') + std::string(Width - 32768, '1');
  const std::string bottom = std::string(Width - 1, '1') + "0";
  const std::string path = Write("wide.bmp", BuildBmp(OneBitBmp({top, bottom})));
  std::optional<BitmapPreview> preview;
  const auto peak = PeakOf([&] { preview = ReadBitmapPreview(path, WindowBoxes); });
  if (peak) {
    EXPECT_LT(*peak, 1 << 20);
  }
  ASSERT_TRUE(preview);
  const auto dark = [&](std::int32_t x, std::int32_t y) { return (y == 0 ? top : bottom)[x] == '0'; };
  EXPECT_EQ(preview->Whole, Expected(Width, 2, 373, 1, 0, 0, true, dark));
  EXPECT_EQ(preview->Whole.Grey.front(), 128);  // half of the column's pixels are dark
  EXPECT_LT(preview->Whole.Grey.back(), 255);   // the last pixel is not lost
  // The middle 373 pixels: dark up to the top row's pixel 32767.
  EXPECT_EQ(preview->Middle, Expected(Width, 2, 373, 2, (Width - 373) / 2, 0, false, dark));
  EXPECT_EQ(preview->Middle.Grey[32767 - (Width - 373) / 2], 0);
  EXPECT_EQ(preview->Middle.Grey[32768 - (Width - 373) / 2], 255);
}

TEST_F(BitmapPreviewTest, APictureOf400MillionPixelsIsReadInTheMemoryOfItsPreview) {
  // 20000 x 20000 pixels, 50 MB of rows, written sparsely: the palette makes the zero bytes
  // light; the top quarter is dark, and so is a stripe of columns 10000 to 10999.
  constexpr std::int32_t Side = 20000;
  BmpSpec layout = OneBitBmp({});
  layout.Width = Side;
  layout.Height = Side;
  layout.Palette = {{255, 255, 255}, {0, 0, 0}};
  const std::string header = BuildBmp(layout);
  const std::uint64_t stride = RowStride(Side);
  const fs::path path = Folder.Path() / "large.bmp";
  {
    std::ofstream file(path, std::ios::binary);
    file << header;
    const std::string stripe(125, '\xFF');
    for (std::int32_t stored = 0; stored < Side; ++stored) {
      const std::int32_t y = Side - 1 - stored;  // bottom-up
      file.seekp(static_cast<std::streamoff>(header.size() + stored * stride));
      if (y < Side / 4) {
        file << std::string(stride, '\xFF');
      } else {
        file.seekp(1250, std::ios::cur);
        file << stripe;
      }
    }
    ASSERT_TRUE(file);
  }
  fs::resize_file(path, header.size() + stride * Side);

  std::optional<BitmapPreview> preview;
  const auto peak = PeakOf([&] { preview = ReadBitmapPreview(path.string(), WindowBoxes); });
  if (peak) {
    EXPECT_LT(*peak, 1 << 20) << "of a picture of " << stride * Side << " bytes";
    EXPECT_GT(*peak, 256 * 1024) << "the band and the preview are counted";
  }
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->Width, Side);
  EXPECT_EQ(preview->Height, Side);
  ASSERT_EQ(preview->Whole.Width, 363);
  ASSERT_EQ(preview->Whole.Height, 363);
  const auto dark = [](std::int32_t x, std::int32_t y) { return y < Side / 4 || (x >= 10000 && x < 11000); };
  const auto whole = [&](int x, int y) { return preview->Whole.Grey[static_cast<std::size_t>(y) * 363 + x]; };
  // Preview rows 0 to 89 stand for dark rows only; below them only the stripe is dark.
  for (int y : {0, 89, 91, 362}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(whole(0, y), y < 90 ? 0 : 255);
    EXPECT_EQ(whole(190, y), 0);
    EXPECT_EQ(whole(362, y), y < 90 ? 0 : 255);
  }
  EXPECT_GT(whole(0, 90), 0);  // a row of the border between both
  EXPECT_LT(whole(0, 90), 255);
  // Seen at its own size, the middle of the picture holds the stripe's left edge.
  EXPECT_EQ(preview->Middle, Expected(Side, Side, 373, 383, (Side - 373) / 2, (Side - 383) / 2, false, dark));
}

TEST_F(BitmapPreviewTest, RefusesWhatItCannotShowSoundly) {
  const EnglishTexts english;
  BmpSpec colour = OneBitBmp({"0"});
  colour.BitCount = 24;
  EXPECT_FALSE(ReadBitmapPreview(Write("colour.bmp", BuildBmp(colour)), WindowBoxes));

  // Rows of 79 bytes of pixels and one of padding.
  BmpSpec cut = OneBitBmp(std::vector<std::string>(480, std::string(630, '1')));
  const std::size_t full = BuildBmp(cut).size();
  struct Case { std::size_t Size; const char* Message; };
  for (Case c : {Case{full - 1, nullptr}, Case{full - 2, "'cut.bmp' ends after 479 of 480 rows"},
                 Case{62 + 80 * 103 + 5, "'cut.bmp' ends after 103 of 480 rows"}}) {
    SCOPED_TRACE(c.Size);
    cut.TruncateTo = c.Size;
    const std::string path = Write("cut.bmp", BuildBmp(cut));
    if (c.Message == nullptr) {
      EXPECT_TRUE(ReadBitmapPreview(path, WindowBoxes));  // only the last row's padding is missing
      continue;
    }
    try {
      ReadBitmapPreview(path, WindowBoxes);
      ADD_FAILURE() << "not refused";
    } catch (const RefusedFileError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  EXPECT_THROW(ReadBitmapPreview(Write("text.bmp", "not a picture"), WindowBoxes), RefusedFileError);
}

}  // namespace
}  // namespace pelk
