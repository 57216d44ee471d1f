#include "generation/raster_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(_MSC_VER)
#include <stdlib.h>
#endif

#include "model/files.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"

namespace pelk {

RunState Run;

double PassY(std::int64_t row, long double repeatOffset) {
  return static_cast<double>(static_cast<long double>(row) * Run.PitchY + repeatOffset + Run.OffsetY);
}

void SetZeroPoint() {
  const long double wx = static_cast<long double>(Picture.PictureWidth) * Run.PitchX;
  const long double hy = static_cast<long double>(Picture.PictureHeight) * Run.PitchY;
  const auto text = [](long double v) { return FormatGeneral(static_cast<double>(v)); };
  switch (Options.ZeroPoint) {
    case ZeroPointAt::LowerLeft:
      Run.OffsetX = 0;
      Run.OffsetY = 0;
      Variables.Set(Slot::Xmin, "0");
      Variables.Set(Slot::Ymin, "0");
      Variables.Set(Slot::Xmax, text(wx));
      Variables.Set(Slot::Ymax, text(hy));
      break;
    case ZeroPointAt::LowerRight:
      Run.OffsetX = static_cast<double>(-wx);
      Run.OffsetY = 0;
      Variables.Set(Slot::Xmin, text(-wx));
      Variables.Set(Slot::Ymin, "0");
      Variables.Set(Slot::Xmax, "0");
      Variables.Set(Slot::Ymax, text(hy));
      break;
    case ZeroPointAt::UpperRight:
      Run.OffsetX = static_cast<double>(-wx);
      Run.OffsetY = static_cast<double>(-hy);
      Variables.Set(Slot::Xmin, text(-wx));
      Variables.Set(Slot::Ymin, text(-hy));
      Variables.Set(Slot::Xmax, "0");
      Variables.Set(Slot::Ymax, "0");
      break;
    case ZeroPointAt::UpperLeft:
      Run.OffsetX = 0;
      Run.OffsetY = static_cast<double>(-hy);
      Variables.Set(Slot::Xmin, "0");
      Variables.Set(Slot::Ymin, text(-hy));
      Variables.Set(Slot::Xmax, text(wx));
      Variables.Set(Slot::Ymax, "0");
      break;
    case ZeroPointAt::Centre:
      Run.OffsetX = static_cast<double>(-wx / 2);
      Run.OffsetY = static_cast<double>(-hy / 2);
      Variables.Set(Slot::Xmin, text(-wx / 2));
      Variables.Set(Slot::Ymin, text(-hy / 2));
      Variables.Set(Slot::Xmax, text(wx / 2));
      Variables.Set(Slot::Ymax, text(hy / 2));
      break;
    case ZeroPointAt::None:
      // No zero-point box was ever checked: the offsets and the work area stay as they were.
      break;
  }
  if (Options.ZeroPoint != ZeroPointAt::None) {
    Variables.Set(Slot::Zmin, Params.DepthZText);
    const bool homeAbove = ParseNumber(Params.HomeZText) > ParseNumber(Params.SafeZText);
    Variables.Set(Slot::Zmax, homeAbove ? Params.HomeZText : Params.SafeZText);
  }
  Run.PreviousY = static_cast<double>(ParseNumber(Variables.Get(Slot::Ymin)) - 1);
}

void ScanRow(ProgramText& out) {
  const std::int32_t width = Picture.PictureWidth;
  const bool white = Options.MachineWhite;
  const auto machined = [&](std::int32_t x) { return PixelIsMachined(Run.Row, x, Run.Header, white); };
  Run.RunStarted = false;
  std::int32_t x = Run.ScanLeftToRight ? 0 : width - 1;
  for (std::int32_t i = 0; i < width; ++i) {
    const bool m = machined(x);
    if (m && !Run.RunStarted) {
      Run.RunStarted = true;
      Run.RunStartColumn = x;
    }
    const std::int32_t next = Run.ScanLeftToRight ? x + 1 : x - 1;
    const bool n = next >= 0 && next < width && machined(next);
    if (m && (!n || !Options.JoinAdjacent)) EmitPoint(x, out);
    x = next;
  }
}

void ProgramText::Drain() {
  if (File) File->Write(Text);
  Text.clear();
}

void EmitPoint(std::int32_t column, ProgramText& out) {
  const double endX = static_cast<double>(static_cast<long double>(column) * Run.PitchX + Run.OffsetX);
  double startX = static_cast<double>(static_cast<long double>(Run.RunStartColumn) * Run.PitchX + Run.OffsetX);
  const double y = static_cast<double>(static_cast<long double>(Run.RowIndex) * Run.PitchY + Run.RowRepeatOffset +
                                       Run.OffsetY);
  const long double shift = ParseNumber(Params.ShiftText);
  double lineEndX;
  // The shift lengthens the move at its end of greater X.
  if (Run.ScanLeftToRight) {
    lineEndX = static_cast<double>(endX + shift);
  } else {
    lineEndX = endX;
    startX = static_cast<double>(startX + shift);
  }
  EmitMove(startX, y, lineEndX, out);
  Run.RunStarted = false;
}

void EmitMove(double startX, double y, double lineEndX, ProgramText& out) {
  Run.Flags.StrokeMove = lineEndX != startX;
  if (Run.Flags.StrokeMove) Run.Flags.StrokeInRun = true;
  Variables.Set(Slot::Xa, FormatGeneral(startX));
  Variables.Set(Slot::Ya, FormatGeneral(y));
  Variables.Set(Slot::Sl, FormatGeneral(lineEndX));
  Run.Flags.SameY = Run.PreviousY == y;
  WriteMovingSection(out.Text, Run.Flags);
  out.DrainWhenFull();
  const long double dy = static_cast<long double>(Run.PreviousY) - y;
  const long double dx = static_cast<long double>(startX) - lineEndX;
  const double length = static_cast<double>(std::sqrt(dy * dy + dx * dx));
  const long double time = Run.OwnDepth ? MoveTime(length, Timing, Run.MoveCycleZ) : MoveTime(length);
  Run.TotalTime += time;
  Run.PreviousY = y;
  if (Run.Listener) {
    Run.Listener->Move({startX, y, lineEndX, Run.Flags.StrokeMove, time, Run.OwnDepth, Run.OwnDepth ? Run.MoveZ : 0});
  }
}

namespace {

// The 64 pixels of word `index` of a row, the leftmost in the highest bit.
std::uint64_t RowWord(const std::uint8_t* row, std::size_t index) {
  std::uint64_t word;
  std::memcpy(&word, row + index * 8, 8);
  if constexpr (std::endian::native == std::endian::little) {
#if defined(_MSC_VER)
    word = _byteswap_uint64(word);
#else
    word = __builtin_bswap64(word);
#endif
  }
  return word;
}

}  // namespace

MachinedBits MachinedBitsOf(const BitmapHeaderInfo& header, bool machineWhite) {
  const bool oneMachined = header.IndexOneDark != machineWhite;
  const bool zeroMachined = header.IndexZeroDark != machineWhite;
  MachinedBits bits;
  bits.Flip = zeroMachined ? ~std::uint64_t{0} : 0;
  bits.Every = oneMachined && zeroMachined;
  bits.None = !oneMachined && !zeroMachined;
  return bits;
}

std::size_t FindStretches(const std::uint8_t* row, std::int32_t width, const MachinedBits& machined,
                          std::uint16_t* words, StretchColumn* out) {
  if (machined.None || width <= 0) return 0;
  StretchColumn* const start = out;
  const std::uint64_t flip = machined.Flip;
  const bool every = machined.Every;
  const std::size_t wordCount = (static_cast<std::size_t>(width) + 63) / 64;
  std::int32_t open = -1;  // first column of a stretch that reaches the end of the last word
  // The words that hold a machined pixel, listed without a branch per word, so that the
  // empty words of a sparse row cost no mispredicted jump over them.
  std::size_t listed = 0;
  for (std::size_t w = 0; w < wordCount; ++w) {
    std::uint64_t raw;
    std::memcpy(&raw, row + w * 8, 8);
    words[listed] = static_cast<std::uint16_t>(w);
    listed += (every || raw != flip) ? 1 : 0;
  }
  const auto put = [&out](std::int32_t first, std::int32_t last) {
    out[0] = static_cast<StretchColumn>(first);
    out[1] = static_cast<StretchColumn>(last);
    out += 2;
  };
  std::size_t next = 0;  // the word after the last one looked at
  for (std::size_t i = 0; i < listed; ++i) {
    const std::size_t w = words[i];
    if (w != next && open >= 0) {
      // Words without a machined pixel were passed over: the open stretch ended before them.
      put(open, static_cast<std::int32_t>(next * 64) - 1);
      open = -1;
    }
    next = w + 1;
    std::uint64_t bits = every ? ~std::uint64_t{0} : RowWord(row, w) ^ flip;
    const std::int32_t base = static_cast<std::int32_t>(w * 64);
    if (w + 1 == wordCount && width % 64 != 0) bits &= ~std::uint64_t{0} << (64 - width % 64);
    std::int32_t position = 0;  // bits of this word already looked at
    while (position < 64) {
      const std::uint64_t rest = bits << position;
      if (open < 0) {
        if (rest == 0) break;
        position += std::countl_zero(rest);
        open = base + position;
      } else {
        const int ones = std::countl_one(rest);
        position += ones;
        if (position >= 64) break;  // the stretch goes on in the next word
        put(open, base + position - 1);
        open = -1;
      }
    }
  }
  if (open >= 0) {
    // The stretch reached the end of the last word looked at: the end of the row, or the
    // empty words after it.
    put(open, static_cast<std::int32_t>(std::min<std::size_t>(next * 64, static_cast<std::size_t>(width))) - 1);
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace pelk
