// PBM, PGM and PPM, plain (P1 to P3) and raw (P4 to P6): the first picture of the file,
// read row by row.

#include <cstring>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

class PnmDecoder : public Decoder {
 public:
  PnmDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits) : Decoder(std::move(input), "PNM") {
    input_->Get();
    kind_ = input_->Get() - '0';
    format_ = kind_ == 1 || kind_ == 4 ? "PBM" : kind_ == 2 || kind_ == 5 ? "PGM" : "PPM";
    const std::uint64_t width = Number(Texts.ValueWidth);
    const std::uint64_t height = Number(Texts.ValueHeight);
    maxValue_ = Bitmap() ? 1 : static_cast<std::uint32_t>(Number(Texts.ValueMaxval));
    if (maxValue_ == 0 || maxValue_ > 65535) Damaged(FormatText(Texts.DamageMaxvalOutOfRange, {std::to_string(maxValue_)}));
    SetSize(width, height, limits);
    channels_ = kind_ == 3 || kind_ == 6 ? 3 : 1;
    if (kind_ >= 4) {
      // One whitespace byte ends the header of a raw picture.
      const int end = input_->Get();
      if (end != ' ' && end != '\t' && end != '\n' && end != '\r' && end != '\v' && end != '\f') {
        Damaged(Texts.DamageHeaderEnd);
      }
      rowBytes_ = kind_ == 4 ? (std::uint64_t{width_} + 7) / 8 : std::uint64_t{width_} * channels_ * (maxValue_ > 255 ? 2 : 1);
      if (input_->Size() - input_->Position() < rowBytes_ * height_) Damaged(Texts.DamageEndsBeforeLastRow);
      raw_.resize(static_cast<std::size_t>(rowBytes_));
    }
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (kind_ == 4) {
      ReadRaw();
      for (std::uint32_t x = 0; x < width_; ++x) grey[x] = (raw_[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
      return;
    }
    if (kind_ >= 5) ReadRaw();
    const bool wide = maxValue_ > 255;
    for (std::uint32_t x = 0; x < width_; ++x) {
      std::uint8_t level[3];
      for (unsigned c = 0; c < channels_; ++c) {
        std::uint32_t v;
        if (kind_ == 1) {
          v = Bit();
        } else if (kind_ <= 3) {
          v = static_cast<std::uint32_t>(Number(Texts.ValueSample));
        } else {
          const std::size_t i = std::size_t{x} * channels_ + c;
          v = wide ? (raw_[2 * i] << 8) | raw_[2 * i + 1] : raw_[i];
        }
        if (v > maxValue_) Damaged(FormatText(Texts.DamageSampleAboveMaxval, {std::to_string(v), std::to_string(maxValue_)}));
        level[c] = Bitmap() ? (v ? 0 : 255) : ScaleSample(v, maxValue_);
      }
      grey[x] = channels_ == 3 ? GreyOfColour(level[0], level[1], level[2]) : level[0];
    }
  }

 private:
  bool Bitmap() const { return kind_ == 1 || kind_ == 4; }

  void ReadRaw() {
    if (input_->Read(raw_.data(), raw_.size()) != raw_.size()) Damaged(Texts.DamageEndsBeforeLastRow);
  }

  // Skips whitespace and comments (from '#' to the end of the line); the next byte.
  int NextSignificant() {
    for (;;) {
      int c = input_->Get();
      if (c == '#') {
        while (c != '\n' && c != '\r' && c >= 0) c = input_->Get();
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') continue;
      return c;
    }
  }

  // A number of the header or a sample of a plain picture; `what` names it in messages.
  std::uint64_t Number(const std::string& what) {
    int c = NextSignificant();
    if (c < '0' || c > '9') Damaged(FormatText(c < 0 ? Texts.DamageEndsBeforeValue : Texts.DamageValueNotNumber, {what}));
    std::uint64_t value = 0;
    for (; c >= '0' && c <= '9'; c = input_->Get()) {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > 0xffffffffu) Damaged(FormatText(Texts.DamageValueTooLarge, {what}));
    }
    // The byte after a number is whitespace (or the end of the file after the last one).
    if (c >= 0) input_->Seek(input_->Position() - 1);
    return value;
  }

  // A pixel of a plain PBM: '0' or '1', whitespace between them optional.
  std::uint32_t Bit() {
    const int c = NextSignificant();
    if (c == '0' || c == '1') return static_cast<std::uint32_t>(c - '0');
    Damaged(c < 0 ? Texts.DamageEndsBeforeLastRow : Texts.DamagePixelNotBit);
  }

  int kind_ = 0;
  std::uint32_t maxValue_ = 1;
  unsigned channels_ = 1;
  std::uint64_t rowBytes_ = 0;
  std::vector<std::uint8_t> raw_;
};

}  // namespace

std::unique_ptr<Decoder> OpenPnm(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<PnmDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
