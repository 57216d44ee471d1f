// PNG through libspng: rows decoded one at a time as stored (no gamma, no conversion by
// the library), turned into grey here; an interlaced picture is held whole.

#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

#define PELK_SPNG_CALLS(CALL) CALL(spng_ctx_new) CALL(spng_ctx_free) CALL(spng_set_png_stream) \
  CALL(spng_set_image_limits) CALL(spng_set_chunk_limits) CALL(spng_set_crc_action) CALL(spng_get_ihdr) \
  CALL(spng_get_exif) CALL(spng_decode_image) CALL(spng_decode_row) CALL(spng_strerror) CALL(spng_get_trns) \
  CALL(spng_get_plte) CALL(spng_get_row_info)
#if defined(PELK_SPNG_SONAME)
PELK_LIBRARY_CALLS_OPENED(PngCalls, Png, PELK_SPNG_SONAME, PELK_SPNG_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(PngCalls, Png, PELK_SPNG_CALLS)
#endif

constexpr std::uint32_t Adam7StartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr std::uint32_t Adam7StepX[7] = {8, 8, 4, 4, 2, 2, 1};

class PngDecoder : public Decoder {
 public:
  PngDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits)
      : Decoder(std::move(input), "PNG"), context_(Png().spng_ctx_new(0)) {
    if (!context_) throw std::bad_alloc();
    Png().spng_set_png_stream(ctx_, &PngDecoder::ReadBytes, this);
    // The limits of the picture are checked below, with a message of our own.
    Png().spng_set_image_limits(ctx_, 0x7fffffff, 0x7fffffff);
    // Text, profiles and other chunks kept beside the picture take at most 64 MiB.
    Png().spng_set_chunk_limits(ctx_, 0x7fffffff, std::size_t{64} << 20);
    Png().spng_set_crc_action(ctx_, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    CheckCriticalChunks();

    spng_ihdr ihdr;
    Check(Png().spng_get_ihdr(ctx_, &ihdr));
    SetSize(ihdr.width, ihdr.height, limits);
    depth_ = ihdr.bit_depth;
    colourType_ = ihdr.color_type;
    interlaced_ = ihdr.interlace_method != 0;
    switch (colourType_) {
      case SPNG_COLOR_TYPE_GRAYSCALE: channels_ = 1; break;
      case SPNG_COLOR_TYPE_TRUECOLOR: channels_ = 3; break;
      case SPNG_COLOR_TYPE_INDEXED: channels_ = 1; break;
      case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA: channels_ = 2; break;
      default: channels_ = 4; break;
    }

    spng_exif exif;
    if (Png().spng_get_exif(ctx_, &exif) == 0) {
      orientation_ = OrientationOfExif(reinterpret_cast<const std::uint8_t*>(exif.data), exif.length);
    }
    ReadColours();
    rowBytes_ = (std::size_t{width_} * channels_ * depth_ + 7) / 8;
    raw_.assign(rowBytes_, 0);
    if (interlaced_) Hold(std::uint64_t{width_} * height_, limits, Texts.HeldInterlacedPng);
    Check(Png().spng_decode_image(ctx_, nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE));
  }

  std::vector<std::uint8_t> TakeWholePicture() override {
    if (!interlaced_ || rowsRead_ > 0) return {};
    DecodeAllPasses();
    rowsRead_ = height_;
    return whole_.Take();
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (interlaced_) {
      if (!whole_.Filled()) DecodeAllPasses();
      std::memcpy(grey, whole_.Row(rowsRead_), width_);
      return;
    }
    Check(DecodeNextRow());
    Convert(grey, 0, 1);
  }

 private:
  static int ReadBytes(spng_ctx*, void* user, void* target, std::size_t length) {
    auto* self = static_cast<PngDecoder*>(user);
    try {
      if (self->input_->Read(target, length) != length) return SPNG_IO_EOF;
      return 0;
    } catch (...) {
      self->readFailure_ = std::current_exception();
      return SPNG_IO_ERROR;
    }
  }

  // The checksum of every critical chunk up to the end of the image data (IHDR, PLTE,
  // IDAT), before anything is decoded: the library checks those it reads a chunk header
  // after, but not the last image data chunk, whose checksum follows the picture's last
  // row. What comes after the image data is not looked at, as before; a chunk that the
  // file ends inside, or whose type is no chunk type, is left to the decoding, which says
  // what is wrong.
  void CheckCriticalChunks() {
    constexpr std::uint64_t SignatureBytes = 8;
    std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
    bool imageData = false;
    for (std::uint64_t at = SignatureBytes;;) {
      std::uint8_t head[8];
      if (input_->ReadAt(at, head, 8) != 8) return;
      const std::uint64_t length = BigEndian32(head);
      if (at + 12 + length > input_->Size()) return;
      const std::string type(reinterpret_cast<const char*>(head + 4), 4);
      if (!std::all_of(type.begin(), type.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); })) return;
      const bool isImageData = type == "IDAT";
      if (imageData && !isImageData) return;
      imageData = isImageData;
      if ((head[4] & 0x20) == 0 && type != "IEND") {
        uLong crc = crc32(0, head + 4, 4);
        for (std::uint64_t done = 0; done < length;) {
          const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
          if (input_->ReadAt(at + 8 + done, buffer.data(), count) != count) return;
          crc = crc32(crc, buffer.data(), static_cast<uInt>(count));
          done += count;
        }
        std::uint8_t stored[4];
        if (input_->ReadAt(at + 8 + length, stored, 4) != 4) return;
        if (BigEndian32(stored) != crc) Damaged(FormatText(Texts.DamageChunkChecksum, {type}));
      }
      if (type == "IEND") return;
      at += 12 + length;
    }
  }

  static std::uint32_t BigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
  }

  int DecodeNextRow() {
    const int result = Png().spng_decode_row(ctx_, raw_.data(), raw_.size());
    return result == SPNG_EOI ? 0 : result;
  }

  void Check(int result) {
    if (result == 0) return;
    if (readFailure_) std::rethrow_exception(readFailure_);
    if (result == SPNG_IO_EOF || result == SPNG_IO_ERROR) Damaged(Texts.DamageEndsBeforePicture);
    // The library's own message (English) goes into our frame as it stands.
    if (result == SPNG_EWIDTH || result == SPNG_EHEIGHT || result == SPNG_EUSER_WIDTH || result == SPNG_EUSER_HEIGHT) {
      Refuse(FormatText(Texts.MsgPictureSizeUnreadable, {Name(), Png().spng_strerror(result)}));
    }
    Damaged(Png().spng_strerror(result));
  }

  void ReadColours() {
    grey_.fill(255);  // an index beyond the palette counts as white
    spng_trns trns{};
    const bool hasTrns = Png().spng_get_trns(ctx_, &trns) == 0;
    if (colourType_ == SPNG_COLOR_TYPE_INDEXED) {
      spng_plte plte{};
      Check(Png().spng_get_plte(ctx_, &plte));
      for (std::uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
        const auto& e = plte.entries[i];
        const std::uint8_t level = GreyOfColour(e.red, e.green, e.blue);
        grey_[i] = hasTrns && i < trns.n_type3_entries ? OverWhite(level, trns.type3_alpha[i]) : level;
      }
    } else if (hasTrns) {
      key_ = true;
      keyGrey_ = trns.gray;
      keyRed_ = trns.red;
      keyGreen_ = trns.green;
      keyBlue_ = trns.blue;
    }
  }

  std::uint32_t Sample(const std::uint8_t* row, std::size_t index) const {
    switch (depth_) {
      case 16: return (row[2 * index] << 8) | row[2 * index + 1];
      case 8: return row[index];
      default: {
        const std::size_t bit = index * depth_;
        return (row[bit >> 3] >> (8 - depth_ - (bit & 7))) & ((1u << depth_) - 1);
      }
    }
  }

  // Grey levels of the pixels x = first, first + step, ... of the row in raw_.
  void Convert(std::uint8_t* grey, std::uint32_t first, std::uint32_t step) const {
    const std::uint8_t* row = raw_.data();
    if (depth_ == 8 && step == 1 && !key_ && ConvertEightBits(row, grey)) return;
    const std::uint32_t maxValue = (1u << depth_) - 1;
    for (std::uint32_t x = first; x < width_; x += step) {
      const std::size_t i = std::size_t{x} * channels_;
      std::uint8_t level;
      switch (colourType_) {
        case SPNG_COLOR_TYPE_INDEXED:
          level = grey_[Sample(row, x)];
          break;
        case SPNG_COLOR_TYPE_GRAYSCALE: {
          const std::uint32_t v = Sample(row, i);
          level = key_ && v == keyGrey_ ? 255 : ScaleSample(v, maxValue);
          break;
        }
        case SPNG_COLOR_TYPE_TRUECOLOR: {
          const std::uint32_t r = Sample(row, i), g = Sample(row, i + 1), b = Sample(row, i + 2);
          level = key_ && r == keyRed_ && g == keyGreen_ && b == keyBlue_
                      ? 255
                      : GreyOfColour(ScaleSample(r, maxValue), ScaleSample(g, maxValue), ScaleSample(b, maxValue));
          break;
        }
        case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
          level = OverWhite(ScaleSample(Sample(row, i), maxValue), ScaleSample(Sample(row, i + 1), maxValue));
          break;
        default:
          level = OverWhite(GreyOfColour(ScaleSample(Sample(row, i), maxValue), ScaleSample(Sample(row, i + 1), maxValue),
                                         ScaleSample(Sample(row, i + 2), maxValue)),
                            ScaleSample(Sample(row, i + 3), maxValue));
          break;
      }
      grey[x] = level;
    }
  }

  // The common rows of 8-bit samples in loops of their own; false for the others.
  bool ConvertEightBits(const std::uint8_t* s, std::uint8_t* grey) const {
    switch (colourType_) {
      case SPNG_COLOR_TYPE_GRAYSCALE: std::memcpy(grey, s, width_); return true;
      case SPNG_COLOR_TYPE_TRUECOLOR:
        for (std::uint32_t x = 0; x < width_; ++x, s += 3) grey[x] = GreyOfColour(s[0], s[1], s[2]);
        return true;
      case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        for (std::uint32_t x = 0; x < width_; ++x, s += 4) grey[x] = OverWhite(GreyOfColour(s[0], s[1], s[2]), s[3]);
        return true;
      case SPNG_COLOR_TYPE_INDEXED:
        for (std::uint32_t x = 0; x < width_; ++x) grey[x] = grey_[s[x]];
        return true;
      default: return false;
    }
  }

  // The seven passes of an interlaced picture, each pixel put where it belongs.
  void DecodeAllPasses() {
    whole_.Fill(width_, height_, 255);
    for (;;) {
      spng_row_info info{};
      if (Png().spng_get_row_info(ctx_, &info) != 0) break;
      const int result = Png().spng_decode_row(ctx_, raw_.data(), raw_.size());
      if (result != 0 && result != SPNG_EOI) Check(result);
      if (info.row_num < height_ && info.pass >= 0 && info.pass < 7) {
        Convert(whole_.Row(info.row_num), Adam7StartX[info.pass], Adam7StepX[info.pass]);
      }
      if (result == SPNG_EOI) break;
    }
  }

  struct FreeContext {
    void operator()(spng_ctx* context) const { Png().spng_ctx_free(context); }
  };
  std::unique_ptr<spng_ctx, FreeContext> context_;
  spng_ctx* ctx_ = context_.get();
  std::exception_ptr readFailure_;
  unsigned depth_ = 8, colourType_ = 0, channels_ = 1;
  bool interlaced_ = false;
  std::array<std::uint8_t, 256> grey_{};
  bool key_ = false;
  std::uint32_t keyGrey_ = 0, keyRed_ = 0, keyGreen_ = 0, keyBlue_ = 0;
  std::size_t rowBytes_ = 0;
  std::vector<std::uint8_t> raw_;
  WholeGreyPicture whole_;
};

}  // namespace

std::unique_ptr<Decoder> OpenPng(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<PngDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
