// PBM, PGM and PPM, plain (P1 to P3) and raw (P4 to P6), and PAM (P7): the first picture
// of the file, read row by row.

#include <cstring>
#include <string_view>
#include <utility>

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
    if (kind_ == 7) {
      ReadPamHeader(limits);
      return;
    }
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
    if (kind_ == 7) {
      DecodePamRow(grey);
      return;
    }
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

  // The header of a PAM: lines of a keyword and its value (WIDTH, HEIGHT, DEPTH, MAXVAL,
  // TUPLTYPE), comments and blank lines, up to the line ENDHDR; the samples follow it.
  // The tuple type says what the planes are: GRAYSCALE and BLACKANDWHITE a grey, RGB a
  // colour, each with an alpha plane after them with "_ALPHA"; planes beyond those are not
  // looked at. Without a tuple type the depth says it: 1 grey, 2 grey and alpha, 3 a
  // colour, 4 a colour and alpha.
  void ReadPamHeader(const PictureLimits& limits) {
    format_ = "PAM";
    std::uint64_t width = 0, height = 0, depth = 0, maxValue = 0;
    bool hasWidth = false, hasHeight = false, hasDepth = false, hasMaxValue = false;
    std::string tupleType;
    // The rest of the line "P7".
    for (int c = input_->Get(); c != '\n'; c = input_->Get()) {
      if (c < 0) Damaged(Texts.DamageEndsInHeaders);
      if (c != ' ' && c != '\t' && c != '\r') Damaged(Texts.DamagePamHeaderLine);
    }
    for (;;) {
      const std::string line = HeaderLine();
      std::string_view rest(line);
      const auto skipBlanks = [&] {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r')) rest.remove_prefix(1);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.remove_suffix(1);
      };
      skipBlanks();
      if (rest.empty() || rest.front() == '#') continue;
      const std::size_t end = rest.find_first_of(" \t");
      const std::string_view keyword = rest.substr(0, end);
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
      skipBlanks();
      if (keyword == "ENDHDR" && rest.empty()) break;
      if (keyword == "WIDTH") {
        width = HeaderNumber(rest, Texts.ValueWidth), hasWidth = true;
      } else if (keyword == "HEIGHT") {
        height = HeaderNumber(rest, Texts.ValueHeight), hasHeight = true;
      } else if (keyword == "DEPTH") {
        depth = HeaderNumber(rest, Texts.ValueDepth), hasDepth = true;
      } else if (keyword == "MAXVAL") {
        maxValue = HeaderNumber(rest, Texts.ValueMaxval), hasMaxValue = true;
      } else if (keyword == "TUPLTYPE") {
        // Several TUPLTYPE lines make one tuple type, their values joined by a blank.
        if (!tupleType.empty()) tupleType += ' ';
        tupleType += rest;
      } else {
        Damaged(Texts.DamagePamHeaderLine);
      }
    }
    for (const auto& [given, what] : {std::pair{hasWidth, &Texts.ValueWidth}, std::pair{hasHeight, &Texts.ValueHeight},
                                      std::pair{hasDepth, &Texts.ValueDepth}, std::pair{hasMaxValue, &Texts.ValueMaxval}}) {
      if (!given) Damaged(FormatText(Texts.DamagePamHeaderMissing, {*what}));
    }
    if (maxValue == 0 || maxValue > 65535) Damaged(FormatText(Texts.DamageMaxvalOutOfRange, {std::to_string(maxValue)}));
    if (depth == 0 || depth > 65535) Damaged(FormatText(Texts.DamagePamDepthOutOfRange, {std::to_string(depth)}));
    maxValue_ = static_cast<std::uint32_t>(maxValue);
    channels_ = static_cast<unsigned>(depth);
    if (tupleType.empty()) {
      if (depth > 4) Unreadable(FormatText(Texts.UnreadablePamDepth, {std::to_string(depth)}));
      colours_ = depth >= 3 ? 3 : 1;
      alpha_ = depth == 2 || depth == 4;
    } else {
      const bool withAlpha = tupleType.size() > 6 && tupleType.compare(tupleType.size() - 6, 6, "_ALPHA") == 0;
      const std::string base = withAlpha ? tupleType.substr(0, tupleType.size() - 6) : tupleType;
      if (base == "GRAYSCALE" || base == "BLACKANDWHITE") {
        colours_ = 1;
      } else if (base == "RGB") {
        colours_ = 3;
      } else {
        // Only so much of a stranger's text goes into the message.
        Unreadable(FormatText(Texts.UnreadablePamTupleType, {tupleType.substr(0, 40)}));
      }
      alpha_ = withAlpha;
      if (depth < colours_ + (alpha_ ? 1u : 0u)) Damaged(Texts.DamageFewSamples);
    }
    SetSize(width, height, limits);
    rowBytes_ = std::uint64_t{width_} * channels_ * (maxValue_ > 255 ? 2 : 1);
    if ((input_->Size() - input_->Position()) / height_ < rowBytes_) Damaged(Texts.DamageEndsBeforeLastRow);
    raw_.resize(static_cast<std::size_t>(rowBytes_));
  }

  // A line of a PAM header, without its line end; the file may not end in it.
  std::string HeaderLine() {
    constexpr std::size_t LongestLine = 4096;
    std::string line;
    for (int c = input_->Get(); c != '\n'; c = input_->Get()) {
      if (c < 0) Damaged(Texts.DamageEndsInHeaders);
      if (line.size() == LongestLine) Damaged(Texts.DamagePamHeaderLine);
      line += static_cast<char>(c);
    }
    return line;
  }

  // The decimal number that is the whole value of a header line; `what` names it.
  std::uint64_t HeaderNumber(std::string_view text, const std::string& what) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
      Damaged(FormatText(Texts.DamageValueNotNumber, {what}));
    }
    std::uint64_t value = 0;
    for (char c : text) {
      value = value * 10 + static_cast<std::uint64_t>(c - '0');
      if (value > 0xffffffffu) Damaged(FormatText(Texts.DamageValueTooLarge, {what}));
    }
    return value;
  }

  void DecodePamRow(std::uint8_t* grey) {
    ReadRaw();
    const bool wide = maxValue_ > 255;
    const auto level = [&](std::size_t pixel, unsigned plane) {
      const std::size_t i = pixel * channels_ + plane;
      const std::uint32_t v = wide ? (raw_[2 * i] << 8) | raw_[2 * i + 1] : raw_[i];
      if (v > maxValue_) Damaged(FormatText(Texts.DamageSampleAboveMaxval, {std::to_string(v), std::to_string(maxValue_)}));
      return ScaleSample(v, maxValue_);
    };
    for (std::uint32_t x = 0; x < width_; ++x) {
      std::uint8_t l = colours_ == 3 ? GreyOfColour(level(x, 0), level(x, 1), level(x, 2)) : level(x, 0);
      if (alpha_) l = OverWhite(l, level(x, colours_));
      grey[x] = l;
    }
  }

  int kind_ = 0;
  std::uint32_t maxValue_ = 1;
  unsigned channels_ = 1;
  unsigned colours_ = 1;  // of a PAM: 1 grey or 3 colour planes, then the alpha plane
  bool alpha_ = false;
  std::uint64_t rowBytes_ = 0;
  std::vector<std::uint8_t> raw_;
};

}  // namespace

std::unique_ptr<Decoder> OpenPnm(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<PnmDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
