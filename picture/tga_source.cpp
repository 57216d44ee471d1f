// TGA: colour-mapped, true-colour and grey pictures of 8, 15, 16, 24 and 32 bits,
// uncompressed or RLE, in any of the four corner orders. An uncompressed picture stored
// bottom row first is read from its last stored row back; an RLE one stored so is held
// whole, since its rows can only be found in order.

#include <algorithm>
#include <array>
#include <cstring>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

// Turns TGA pictures into rows of 8-bit grey. OpenTga parses the 18 header bytes; the decoder's
// constructor then checks the pixel format, reduces a colour map to grey levels and finds where
// the pixels start. DecodeRow brings one stored row into raw_, from its computed place in the file
// or by unpacking RLE packets, and Convert makes it grey. RLE pictures stored bottom row first go
// through DecodeWhole, which fills whole_ once for both DecodeRow and TakeWholePicture. Unpacking
// reads on from the input's current position, so RLE rows must be taken in stored order.
struct TgaHeader {
  std::uint32_t IdLength, MapType, ImageType, MapFirst, MapLength, MapEntryBits, Width, Height, Bits, Descriptor;
};

// Reads up to h[17], so the caller must supply 18 bytes. Two-byte fields have the low byte first:
// 0x80 0x02 gives 640.
TgaHeader ParseHeader(const std::uint8_t* h) {
  const auto u16 = [&](int at) { return static_cast<std::uint32_t>(h[at] | (h[at + 1] << 8)); };
  return {h[0], h[1], h[2], u16(3), u16(5), h[7], u16(12), u16(14), h[16], h[17]};
}

class TgaDecoder : public Decoder {
 public:
  TgaDecoder(std::unique_ptr<PictureInput> input, const TgaHeader& header, const PictureLimits& limits)
      : Decoder(std::move(input), "TGA"), header_(header) {
    // Sets width_ and height_, which the size sums below depend on.
    SetSize(header.Width, header.Height, limits);
    const std::uint32_t type = header.ImageType & 7;
    // Types 9, 10 and 11 are the RLE forms of 1, 2 and 3, so the low three bits give the same type
    // for both: 10 & 7 is 2.
    rle_ = header.ImageType >= 9;
    // Rounded up to whole bytes, so a 15-bit pixel takes two.
    bytes_ = (header.Bits + 7) / 8;
    topDown_ = header.Descriptor & 0x20;
    rightToLeft_ = header.Descriptor & 0x10;
    // Alpha where the header gives it bits: 1 in a 16-bit pixel, 8 in a 32-bit one.
    const std::uint32_t alphaBits = header.Descriptor & 15;
    alpha_ = (header.Bits == 32 && alphaBits == 8) || (header.Bits == 16 && alphaBits == 1);
    std::uint64_t at = 18 + header.IdLength;
    if (type == 1) {
      if (header.Bits != 8 || header.MapType != 1) Unreadable(FormatText(Texts.UnreadableTgaMapped, {std::to_string(header.Bits)}));
      ReadColourMap(at);
    } else if (type == 2) {
      if (header.Bits != 15 && header.Bits != 16 && header.Bits != 24 && header.Bits != 32) BadBits();
    } else if (header.Bits != 8) {
      BadBits();
    }
    // A true-colour or grey file may carry a map too, and its bytes have to be skipped although
    // nothing uses them: 256 entries of 24 bits move the start by 768.
    if (header.MapType == 1) at += std::uint64_t{header.MapLength} * ((header.MapEntryBits + 7) / 8);
    dataStart_ = at;
    const std::uint64_t rowBytes = std::uint64_t{width_} * bytes_;
    if (rle_) {
      // The top row is stored last here, so every row is unpacked before the first can be given
      // out; the amount is one grey byte for each pixel.
      if (!topDown_) Hold(std::uint64_t{width_} * height_, limits, Texts.HeldRleTga);
      input_->Seek(dataStart_);
    } else if (dataStart_ + rowBytes * height_ > input_->Size()) {
      Damaged(Texts.DamageEndsBeforeLastRow);
    }
    // Exactly one stored row: DecodeRow also uses this size as the distance between rows in the
    // file.
    raw_.resize(static_cast<std::size_t>(rowBytes));
  }

  // Gives the picture only where it is held whole anyway and no row has been taken yet; otherwise
  // the result is empty and rows come through DecodeRow. Setting rowsRead_ to the height marks all
  // rows as delivered.
  std::vector<std::uint8_t> TakeWholePicture() override {
    if (!rle_ || topDown_ || rowsRead_ > 0) return {};
    if (!whole_.Filled()) DecodeWhole();
    rowsRead_ = height_;
    return whole_.Take();
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (rle_ && !topDown_) {
      if (!whole_.Filled()) DecodeWhole();
      std::memcpy(grey, whole_.Row(rowsRead_), width_);
      return;
    }
    if (rle_) {
      ReadRleRow();
    } else {
      // With 10 rows stored bottom first, row 0 of the picture is stored row 9.
      const std::uint32_t stored = topDown_ ? rowsRead_ : height_ - 1 - rowsRead_;
      if (input_->ReadAt(dataStart_ + std::uint64_t{stored} * raw_.size(), raw_.data(), raw_.size()) != raw_.size()) {
        Damaged(Texts.DamageEndsBeforeLastRow);
      }
    }
    Convert(grey);
  }

 private:
  [[noreturn]] void BadBits() const {
    Unreadable(FormatText(Texts.UnreadableTgaType, {std::to_string(header_.ImageType), std::to_string(header_.Bits)}));
  }

  // Grey level of one stored pixel or map entry. Two-byte values hold five bits each of red, green
  // and blue from bit 10 down, so 0x7C00 is full red; with alpha, a clear top bit makes the pixel
  // white. Longer pixels are stored blue, green, red, then alpha.
  std::uint8_t LevelOf(const std::uint8_t* p, unsigned bytes, bool alpha) const {
    switch (bytes) {
      case 1: return p[0];
      case 2: {
        const std::uint32_t v = p[0] | (p[1] << 8);
        const std::uint8_t level = GreyOfColour(ScaleSample((v >> 10) & 31, 31), ScaleSample((v >> 5) & 31, 31), ScaleSample(v & 31, 31));
        return alpha && !(v & 0x8000) ? 255 : level;
      }
      case 3: return GreyOfColour(p[2], p[1], p[0]);
      default: {
        const std::uint8_t level = GreyOfColour(p[2], p[1], p[0]);
        return alpha ? OverWhite(level, p[3]) : level;
      }
    }
  }

  void ReadColourMap(std::uint64_t at) {
    map_.fill(255);  // an index beyond the map counts as white
    const unsigned entryBytes = (header_.MapEntryBits + 7) / 8;
    if (entryBytes < 2 || entryBytes > 4) Damaged(FormatText(Texts.DamageColourMapEntries, {std::to_string(header_.MapEntryBits)}));
    std::vector<std::uint8_t> map(std::size_t{header_.MapLength} * entryBytes);
    if (input_->ReadAt(at, map.data(), map.size()) != map.size()) Damaged(Texts.DamageEndsInColourMap);
    for (std::uint32_t i = 0; i < header_.MapLength; ++i) {
      const std::uint32_t index = header_.MapFirst + i;
      // Pixels are single bytes, so entries from 256 on can't be reached and are dropped: a map of
      // 10 entries starting at 250 fills 250 to 255.
      if (index < 256) map_[index] = LevelOf(map.data() + std::size_t{i} * entryBytes, entryBytes, entryBytes == 4 && (header_.Descriptor & 15) == 8);
    }
  }

  void Convert(std::uint8_t* grey) const {
    const std::uint8_t* p = raw_.data();
    const bool mapped = (header_.ImageType & 7) == 1;
    for (std::uint32_t x = 0; x < width_; ++x, p += bytes_) grey[x] = mapped ? map_[p[0]] : LevelOf(p, bytes_, alpha_);
    // The mirroring is done on the grey bytes, after conversion, so pixels of several bytes need
    // no special care.
    if (rightToLeft_) std::reverse(grey, grey + width_);
  }

  // The next stored row of an RLE picture; a packet may go on into the next row.
  void ReadRleRow() {
    std::size_t filled = 0;
    while (filled < raw_.size()) {
      if (packetLeft_ == 0) {
        const int head = input_->Get();
        if (head < 0) Damaged(Texts.DamageEndsBeforeLastRow);
        packetRepeats_ = head & 0x80;
        // The low seven bits hold the count less one: 0x83 repeats one pixel four times, 0x03 is
        // followed by four separate pixels.
        packetLeft_ = (static_cast<std::uint32_t>(head) & 0x7f) + 1;
        // Kept in a member, with the count, because the run may still be going when the next row
        // starts.
        if (packetRepeats_) Next(packetPixel_);
      }
      if (packetRepeats_) {
        std::memcpy(raw_.data() + filled, packetPixel_, bytes_);
      } else {
        Next(raw_.data() + filled);
      }
      filled += bytes_;
      --packetLeft_;
    }
  }

  void Next(std::uint8_t* pixel) {
    if (input_->Read(pixel, bytes_) != bytes_) Damaged(Texts.DamageEndsBeforeLastRow);
  }

  // Unpacks in stored order and places from the bottom up: stored row 0 lands in the last row of
  // whole_.
  void DecodeWhole() {
    whole_.Fill(width_, height_, 255);
    for (std::uint32_t stored = 0; stored < height_; ++stored) {
      ReadRleRow();
      Convert(whole_.Row(height_ - 1 - stored));
    }
  }

  TgaHeader header_;
  bool rle_ = false, topDown_ = false, rightToLeft_ = false, alpha_ = false;
  unsigned bytes_ = 1;
  std::uint64_t dataStart_ = 0;
  std::array<std::uint8_t, 256> map_{};
  std::vector<std::uint8_t> raw_;
  std::uint32_t packetLeft_ = 0;
  bool packetRepeats_ = false;
  std::uint8_t packetPixel_[4] = {};
  WholeGreyPicture whole_;
};

}  // namespace

// TGA has no signature at its start, so this only tests whether the header fields are plausible
// together. A colour-mapped type needs a map with entries; for other types a map is optional.
// Empty sizes and descriptors with either of the top two bits set are turned down.
bool LooksLikeTga(const std::uint8_t* head, std::size_t size) {
  if (size < 18) return false;
  const TgaHeader h = ParseHeader(head);
  const bool knownType = h.ImageType == 1 || h.ImageType == 2 || h.ImageType == 3 || h.ImageType == 9 ||
                         h.ImageType == 10 || h.ImageType == 11;
  const bool knownBits = h.Bits == 8 || h.Bits == 15 || h.Bits == 16 || h.Bits == 24 || h.Bits == 32;
  const bool mapped = (h.ImageType & 7) == 1;
  const bool mapSound = h.MapType == 0 ? h.MapLength == 0 || !mapped : h.MapType == 1 && h.MapLength > 0;
  return knownType && knownBits && mapSound && (!mapped || h.MapType == 1) && h.Width > 0 && h.Height > 0 &&
         (h.Descriptor & 0xc0) == 0;
}

std::unique_ptr<Decoder> OpenTga(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  std::uint8_t head[18];
  if (input->ReadAt(0, head, sizeof head) != sizeof head) throw RefusedFileError(FormatText(Texts.MsgPictureCutShort, {input->Name()}));
  return std::make_unique<TgaDecoder>(std::move(input), ParseHeader(head), limits);
}

}  // namespace pelk::picture
