#include "halftone/halftoning.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "halftone/bayer_matrix.h"

namespace pelk {

namespace {

constexpr std::size_t Margin = 2;

// n / d rounded to the nearest whole number, halves away from zero.
template <int D>
inline std::int32_t DivideRounded(std::int32_t n) {
  return n >= 0 ? (n + D / 2) / D : -((-n + D / 2) / D);
}

inline void SetLight(std::uint8_t* bits, std::uint32_t x) { bits[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7)); }

}  // namespace

const char* HalftoneMethodName(HalftoneMethod method) {
  switch (method) {
    case HalftoneMethod::Threshold: return "threshold";
    case HalftoneMethod::Ordered: return "ordered";
    case HalftoneMethod::FloydSteinberg: return "floyd-steinberg";
    case HalftoneMethod::Atkinson: return "atkinson";
    case HalftoneMethod::Clustered: return "clustered";
  }
  return "threshold";
}

std::optional<HalftoneMethod> HalftoneMethodNamed(const std::string& name) {
  for (HalftoneMethod method : {HalftoneMethod::Threshold, HalftoneMethod::Ordered, HalftoneMethod::FloydSteinberg,
                                HalftoneMethod::Atkinson, HalftoneMethod::Clustered}) {
    if (name == HalftoneMethodName(method)) return method;
  }
  return std::nullopt;
}

std::optional<int> ThresholdLevelOf(std::string_view text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int level = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    level = level * 10 + (c - '0');
  }
  if (level > 255) return std::nullopt;
  return level;
}

int OtsuLevel(const std::array<std::uint64_t, 256>& histogram) {
  long double count = 0;
  long double sum = 0;
  int levels = 0;
  for (int v = 0; v < 256; ++v) {
    count += static_cast<long double>(histogram[v]);
    sum += static_cast<long double>(histogram[v]) * v;
    if (histogram[v] > 0) ++levels;
  }
  if (levels < 2) return DefaultThresholdLevel;
  int best = DefaultThresholdLevel;
  long double bestVariance = -1;
  long double below = 0;
  long double belowSum = 0;
  for (int t = 1; t < 256; ++t) {
    below += static_cast<long double>(histogram[t - 1]);
    belowSum += static_cast<long double>(histogram[t - 1]) * (t - 1);
    const long double above = count - below;
    if (below == 0 || above == 0) continue;
    // n0 n1 (m0 - m1)^2 = (n1 s0 - n0 s1)^2 / (n0 n1), with s1 = sum - s0.
    const long double difference = above * belowSum - below * (sum - belowSum);
    const long double variance = difference / below * difference / above;
    if (variance > bestVariance) {
      bestVariance = variance;
      best = t;
    }
  }
  return best;
}

Halftoner::Halftoner(HalftoneMethod method, int level, std::uint32_t width, const ScreenShape& screen)
    : method_(method), level_(level), width_(width) {
  if (level < 0 || level > 255) throw std::invalid_argument("a threshold level is 0 to 255");
  if (method == HalftoneMethod::Clustered) screen_ = std::make_unique<ClusteredScreen>(screen);
  if (method == HalftoneMethod::FloydSteinberg || method == HalftoneMethod::Atkinson) {
    for (auto& row : errors_) row.assign(width + 2 * Margin, 0);
  }
}

Halftoner::~Halftoner() = default;

namespace {

// Error diffusion along a row in the direction Step (+1 or -1): each pixel's level plus
// the error it received is light from 128 on; its error e (the level minus 0 or 255) is
// handed on by `spread(x, e)`.
template <int Step, class Spread>
void DiffuseRow(const std::uint8_t* grey, const std::int32_t* here, std::uint32_t width, std::uint8_t* bits,
                Spread spread) {
  const std::int64_t first = Step > 0 ? 0 : static_cast<std::int64_t>(width) - 1;
  const std::int64_t end = Step > 0 ? static_cast<std::int64_t>(width) : -1;
  for (std::int64_t x = first; x != end; x += Step) {
    std::int32_t value = grey[x] + here[x];
    if (value >= 128) {
      SetLight(bits, static_cast<std::uint32_t>(x));
      value -= 255;
    }
    spread(x, value);
  }
}

}  // namespace

// Floyd-Steinberg: the error goes 7/16 to the next pixel of the row, 3/16, 5/16 to the
// pixel behind and below and the one below, each rounded, and the rest to the pixel ahead
// and below.
template <int Step>
void Halftoner::DiffuseFloydSteinberg(const std::uint8_t* grey, std::uint8_t* bits) {
  std::int32_t* here = errors_[0].data() + Margin;
  std::int32_t* below = errors_[1].data() + Margin;
  DiffuseRow<Step>(grey, here, width_, bits, [&](std::int64_t x, std::int32_t value) {
    const std::int32_t ahead = DivideRounded<16>(value * 7);
    const std::int32_t behindBelow = DivideRounded<16>(value * 3);
    const std::int32_t straightBelow = DivideRounded<16>(value * 5);
    here[x + Step] += ahead;
    below[x - Step] += behindBelow;
    below[x] += straightBelow;
    below[x + Step] += value - ahead - behindBelow - straightBelow;
  });
}

// Atkinson: an eighth of the error, rounded, goes to each of the next two pixels of the
// row, the pixels behind, below and ahead in the next row and the pixel below in the row
// after; the remaining quarter is dropped.
template <int Step>
void Halftoner::DiffuseAtkinson(const std::uint8_t* grey, std::uint8_t* bits) {
  std::int32_t* here = errors_[0].data() + Margin;
  std::int32_t* below = errors_[1].data() + Margin;
  std::int32_t* twoBelow = errors_[2].data() + Margin;
  DiffuseRow<Step>(grey, here, width_, bits, [&](std::int64_t x, std::int32_t value) {
    const std::int32_t part = DivideRounded<8>(value);
    here[x + Step] += part;
    here[x + 2 * Step] += part;
    below[x - Step] += part;
    below[x] += part;
    below[x + Step] += part;
    twoBelow[x] += part;
  });
}

void Halftoner::HalftoneRow(const std::uint8_t* grey, std::uint8_t* bits) {
  std::memset(bits, 0, RowBytes());
  switch (method_) {
    case HalftoneMethod::Threshold:
      for (std::uint32_t x = 0; x < width_; ++x) {
        if (grey[x] >= level_) SetLight(bits, x);
      }
      break;
    case HalftoneMethod::Ordered: {
      const auto& matrix = BayerMatrix[row_ % 8];
      for (std::uint32_t x = 0; x < width_; ++x) {
        if (grey[x] >= 4 * matrix[x % 8] + 2) SetLight(bits, x);
      }
      break;
    }
    case HalftoneMethod::Clustered:
      for (std::uint32_t x = 0; x < width_; ++x) {
        if (!screen_->Dark(row_, x, grey[x])) SetLight(bits, x);
      }
      break;
    case HalftoneMethod::FloydSteinberg:
    case HalftoneMethod::Atkinson: {
      // Serpentine: rows counted from the top, even ones left to right, odd ones back.
      const bool leftToRight = row_ % 2 == 0;
      if (method_ == HalftoneMethod::FloydSteinberg) {
        leftToRight ? DiffuseFloydSteinberg<1>(grey, bits) : DiffuseFloydSteinberg<-1>(grey, bits);
      } else {
        leftToRight ? DiffuseAtkinson<1>(grey, bits) : DiffuseAtkinson<-1>(grey, bits);
      }
      // The next row's error becomes this row's; what fell outside the picture is lost.
      std::rotate(std::begin(errors_), std::begin(errors_) + 1, std::end(errors_));
      std::fill(errors_[2].begin(), errors_[2].end(), 0);
      for (std::size_t k = 0; k < Margin; ++k) {
        for (int r = 0; r < 2; ++r) {
          errors_[r][k] = 0;
          errors_[r][errors_[r].size() - 1 - k] = 0;
        }
      }
      break;
    }
  }
  ++row_;
}

}  // namespace pelk
