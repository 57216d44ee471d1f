// BMP of every depth: 1, 2, 4 and 8 bits with palettes (uncompressed or RLE), 16, 24 and
// 32 bits with the default channels or bit fields (alpha where a mask names it). A
// picture stored bottom row first is read from its last stored row back; an RLE
// picture is held whole, since its rows can only be found in order.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "bitmap/bitmap_reader.h"
#include "model/errors.h"
#include "model/files.h"
#include "picture/grey_rule.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

std::uint32_t Le(const std::uint8_t* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
  return value;
}

// A channel of a bit-field mask: where it lies and how many levels it has.
struct Channel {
  std::uint32_t Mask = 0;
  int Shift = 0;
  std::uint32_t MaxValue = 0;

  static Channel Of(std::uint32_t mask) {
    Channel c;
    c.Mask = mask;
    if (mask == 0) return c;
    c.Shift = std::countr_zero(mask);
    c.MaxValue = mask >> c.Shift;
    return c;
  }
  bool Contiguous() const { return Mask == 0 || (MaxValue & (MaxValue + 1)) == 0; }
  std::uint8_t Level(std::uint32_t pixel) const {
    return Mask == 0 ? 0 : ScaleSample((pixel & Mask) >> Shift, MaxValue);
  }
};

enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

class BmpDecoder : public Decoder {
 public:
  BmpDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits) : Decoder(std::move(input), "BMP") {
    const std::uint64_t fileSize = input_->Size();
    std::uint8_t head[14 + 124 + 16] = {};
    const std::size_t got = input_->ReadAt(0, head, sizeof head);
    if (got < 18) Damaged(Texts.DamageEndsInHeaders);
    pixelOffset_ = Le(head + 10, 4);
    const std::uint32_t headerSize = Le(head + 14, 4);
    if (headerSize != 12 && headerSize != 16 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 64 && headerSize != 108 && headerSize != 124) {
      Refuse(FormatText(Texts.MsgBmpHeaderUnknown, {Name(), std::to_string(headerSize)}));
    }
    if (got < 14 + headerSize) Damaged(Texts.DamageEndsInHeaders);
    const std::uint8_t* h = head + 14;
    std::int64_t width, height;
    std::uint32_t compression = Rgb, colours = 0;
    std::size_t entrySize = 4;
    if (headerSize == 12) {
      width = Le(h + 4, 2);
      height = Le(h + 6, 2);
      bits_ = Le(h + 10, 2);
      entrySize = 3;
    } else {
      width = static_cast<std::int32_t>(Le(h + 4, 4));
      height = static_cast<std::int32_t>(Le(h + 8, 4));
      bits_ = Le(h + 14, 2);
      if (headerSize >= 20) compression = Le(h + 16, 4);
      if (headerSize >= 36) colours = Le(h + 32, 4);
    }
    // OS/2's 64-byte header numbers its Huffman and RLE24 compressions 3 and 4.
    if (headerSize == 64 && (compression == 3 || compression == 4)) {
      Unreadable(compression == 3 ? Texts.UnreadableBmpHuffman : Texts.UnreadableBmpRle24);
    }
    topDown_ = height < 0;
    if (topDown_) height = -height;
    if (width < 0) Damaged(Texts.DamageNegativeWidth);
    SetSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height), limits);
    compression_ = compression;

    std::uint64_t tableStart = 14 + headerSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    switch (compression) {
      case Rgb:
        if (bits_ != 1 && bits_ != 2 && bits_ != 4 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32) BadBits();
        if (bits_ == 16) masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
        if (bits_ == 32) masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff;
        break;
      case Rle8:
      case Rle4:
        if (bits_ != (compression == Rle8 ? 8u : 4u)) BadBits();
        break;
      case BitFields:
      case AlphaBitFields: {
        if (bits_ != 16 && bits_ != 32) BadBits();
        const int count = compression == AlphaBitFields ? 4 : 3;
        const std::uint8_t* at = h + 40;
        if (headerSize == 40) {
          // The masks follow the 40-byte header.
          if (got < 14 + 40 + 4 * static_cast<std::size_t>(count)) Damaged(Texts.DamageEndsInHeaders);
          tableStart += 4 * count;
        } else if (headerSize < 52) {
          Damaged(Texts.DamageNoRoomForBitFields);
        }
        const int inHeader = headerSize == 40 ? count : headerSize >= 56 ? 4 : 3;
        for (int i = 0; i < inHeader; ++i) masks[i] = Le(at + 4 * i, 4);
        if (compression == BitFields && headerSize == 40) masks[3] = 0;
        break;
      }
      default:
        Refuse(FormatText(Texts.MsgPictureCompressionUnknown, {Name(), std::to_string(compression)}));
    }
    for (int i = 0; i < 4; ++i) {
      channels_[i] = Channel::Of(masks[i]);
      if (!channels_[i].Contiguous()) Damaged(Texts.DamageMaskNotOneRun);
    }

    if (bits_ <= 8) ReadPalette(tableStart, entrySize, colours);
    if (pixelOffset_ > fileSize) Damaged(Texts.DamageDataPastEnd);
    // The picture the one-bit reader machines unchanged: one that it reads.
    if (bits_ == 1 && compression == Rgb) {
      try {
        ReadOnlyFileBuffer buffer(input_->File());
        std::istream stream(&buffer);
        ReadBitmapHeader(stream, Name());
        oneBit_ = true;
      } catch (const RefusedFileError&) {
      }
    }
    stride_ = (std::uint64_t{width_} * bits_ + 31) / 32 * 4;
    if (compression == Rle8 || compression == Rle4) {
      Hold(std::uint64_t{width_} * height_, limits, Texts.HeldRleBmp);
    } else {
      if (pixelOffset_ + stride_ * height_ > fileSize) Damaged(Texts.DamageEndsBeforeLastRow);
      row_.resize(static_cast<std::size_t>(stride_));
    }
  }

  bool IsOneBitBmp() const override { return oneBit_; }

  std::vector<std::uint8_t> TakeWholePicture() override {
    if (compression_ != Rle8 && compression_ != Rle4) return {};
    if (rowsRead_ > 0) return {};
    if (!whole_.Filled()) DecodeRle();
    rowsRead_ = height_;
    return whole_.Take();
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (compression_ == Rle8 || compression_ == Rle4) {
      if (!whole_.Filled()) DecodeRle();
      std::memcpy(grey, whole_.Row(rowsRead_), width_);
      return;
    }
    const std::uint32_t stored = topDown_ ? rowsRead_ : height_ - 1 - rowsRead_;
    if (input_->ReadAt(pixelOffset_ + stride_ * stored, row_.data(), row_.size()) != row_.size()) {
      Damaged(Texts.DamageEndsBeforeLastRow);
    }
    const std::uint8_t* s = row_.data();
    switch (bits_) {
      case 1:
      case 2:
      case 4:
      case 8: {
        const unsigned mask = (1u << bits_) - 1;
        for (std::uint32_t x = 0; x < width_; ++x) {
          const std::size_t bit = std::size_t{x} * bits_;
          grey[x] = palette_[(s[bit >> 3] >> (8 - bits_ - (bit & 7))) & mask];
        }
        break;
      }
      case 24:
        for (std::uint32_t x = 0; x < width_; ++x, s += 3) grey[x] = GreyOfColour(s[2], s[1], s[0]);
        break;
      default: {
        const int bytes = bits_ / 8;
        const Channel& a = channels_[3];
        for (std::uint32_t x = 0; x < width_; ++x, s += bytes) {
          const std::uint32_t pixel = Le(s, bytes);
          const std::uint8_t level = GreyOfColour(channels_[0].Level(pixel), channels_[1].Level(pixel), channels_[2].Level(pixel));
          grey[x] = a.Mask ? OverWhite(level, a.Level(pixel)) : level;
        }
        break;
      }
    }
  }

 private:
  [[noreturn]] void BadBits() const {
    Unreadable(FormatText(Texts.UnreadableBmpBits, {std::to_string(bits_), std::to_string(compression_)}));
  }

  // The colour table: the header's count of entries (0: 2 to the bit count); an entry
  // beyond it, or beyond the room before the pixel data, counts as white.
  void ReadPalette(std::uint64_t tableStart, std::size_t entrySize, std::uint32_t colours) {
    palette_.fill(255);
    std::uint64_t entries = colours == 0 ? std::uint64_t{1} << bits_ : colours;
    entries = std::min<std::uint64_t>(entries, std::uint64_t{1} << bits_);
    if (pixelOffset_ > tableStart) entries = std::min<std::uint64_t>(entries, (pixelOffset_ - tableStart) / entrySize);
    else entries = 0;
    std::vector<std::uint8_t> table(static_cast<std::size_t>(entries * entrySize));
    const std::size_t got = input_->ReadAt(tableStart, table.data(), table.size());
    for (std::size_t i = 0; i < entries && (i + 1) * entrySize <= got; ++i) {
      const std::uint8_t* e = table.data() + i * entrySize;
      palette_[i] = GreyOfColour(e[2], e[1], e[0]);
    }
  }

  // RLE8 and RLE4: runs and literal stretches of palette indexes, bottom row first (top
  // row first in a top-down picture). Pixels a jump passes over, or rows after the end
  // of the picture's data, are white; a file that ends before that end is damaged.
  void DecodeRle() {
    whole_.Fill(width_, height_, 255);
    input_->Seek(pixelOffset_);
    const bool four = compression_ == Rle4;
    std::uint64_t x = 0, y = 0;  // y counts stored rows
    const auto put = [&](std::uint32_t index) {
      if (x < width_ && y < height_) whole_.Row(static_cast<std::uint32_t>(topDown_ ? y : height_ - 1 - y))[x] = palette_[index];
      ++x;
    };
    const auto next = [&]() -> std::uint32_t {
      const int c = input_->Get();
      if (c < 0) Damaged(Texts.DamageEndsInRleData);
      return static_cast<std::uint32_t>(c);
    };
    while (y < height_) {
      const std::uint32_t count = next();
      const std::uint32_t value = next();
      if (count > 0) {
        for (std::uint32_t i = 0; i < count; ++i) put(four ? (i & 1 ? value & 15 : value >> 4) : value);
        continue;
      }
      if (value == 0) {  // the end of a row
        x = 0;
        ++y;
      } else if (value == 1) {  // the end of the picture
        return;
      } else if (value == 2) {  // a jump right and up
        x += next();
        y += next();
      } else {  // `value` literal indexes, padded to whole 16-bit words
        const std::uint32_t bytes = four ? (value + 1) / 2 : value;
        std::uint32_t b = 0;
        for (std::uint32_t i = 0; i < value; ++i) {
          if (!four || (i & 1) == 0) b = next();
          put(four ? (i & 1 ? b & 15 : b >> 4) : b);
        }
        if (bytes & 1) next();
      }
    }
  }

  std::uint64_t pixelOffset_ = 0;
  std::uint32_t bits_ = 0;
  std::uint32_t compression_ = Rgb;
  bool topDown_ = false;
  bool oneBit_ = false;
  std::uint64_t stride_ = 0;
  Channel channels_[4];
  std::array<std::uint8_t, 256> palette_{};
  std::vector<std::uint8_t> row_;
  WholeGreyPicture whole_;
};

}  // namespace

std::unique_ptr<Decoder> OpenBmp(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<BmpDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
