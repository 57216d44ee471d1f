/*
 * Places a picture in machine coordinates and turns its rows into moves. SetZeroPoint needs the
 * picture size and pitches and has to run before the first row, because the offsets and PreviousY
 * it leaves in RunState feed every later position, flag and time. ScanRow then groups pixels into
 * runs, EmitPoint converts a run to coordinates, and EmitMove writes it and carries PreviousY on
 * to the next move. FindStretches is a separate path that compares whole words under the rule from
 * MachinedBitsOf; it touches no RunState, so several threads can call it, each with its own
 * buffers.
 */
#include "generation/raster_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#if defined(_MSC_VER)
#include <stdlib.h>
#endif

#include "generation/run_context.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "moves/time_estimate.h"

namespace pelk {

// Sums in long double and rounds once at the end. EmitPoint adds the same terms in the same order,
// so both give the same double for the same row and offset.
double PassY(const RunState& scan, std::int64_t row, long double repeatOffset) {
  return static_cast<double>(static_cast<long double>(row) * scan.PitchY + repeatOffset + scan.OffsetY);
}

// For 100 x 60 pixels at pitch 0.5 the area is 50 by 30, so Centre gives offsets -25 and -15 and
// limits of -25 to 25 and -15 to 15. The limits are stored as text, and a depth or height text
// that is no number throws only after the offsets have been set.
void SetZeroPoint(RunContext& run) {
  RunState& scan = run.Scan;
  const long double wx = static_cast<long double>(run.PictureWidth) * scan.PitchX;
  const long double hy = static_cast<long double>(run.PictureHeight) * scan.PitchY;
  const auto text = [](long double v) { return FormatGeneral(static_cast<double>(v)); };
  switch (run.Options.ZeroPoint) {
    case ZeroPointAt::LowerLeft:
      scan.OffsetX = 0;
      scan.OffsetY = 0;
      run.Variables.Set(Slot::Xmin, "0");
      run.Variables.Set(Slot::Ymin, "0");
      run.Variables.Set(Slot::Xmax, text(wx));
      run.Variables.Set(Slot::Ymax, text(hy));
      break;
    case ZeroPointAt::LowerRight:
      scan.OffsetX = static_cast<double>(-wx);
      scan.OffsetY = 0;
      run.Variables.Set(Slot::Xmin, text(-wx));
      run.Variables.Set(Slot::Ymin, "0");
      run.Variables.Set(Slot::Xmax, "0");
      run.Variables.Set(Slot::Ymax, text(hy));
      break;
    case ZeroPointAt::UpperRight:
      scan.OffsetX = static_cast<double>(-wx);
      scan.OffsetY = static_cast<double>(-hy);
      run.Variables.Set(Slot::Xmin, text(-wx));
      run.Variables.Set(Slot::Ymin, text(-hy));
      run.Variables.Set(Slot::Xmax, "0");
      run.Variables.Set(Slot::Ymax, "0");
      break;
    case ZeroPointAt::UpperLeft:
      scan.OffsetX = 0;
      scan.OffsetY = static_cast<double>(-hy);
      run.Variables.Set(Slot::Xmin, "0");
      run.Variables.Set(Slot::Ymin, text(-hy));
      run.Variables.Set(Slot::Xmax, text(wx));
      run.Variables.Set(Slot::Ymax, "0");
      break;
    case ZeroPointAt::Centre:
      scan.OffsetX = static_cast<double>(-wx / 2);
      scan.OffsetY = static_cast<double>(-hy / 2);
      run.Variables.Set(Slot::Xmin, text(-wx / 2));
      run.Variables.Set(Slot::Ymin, text(-hy / 2));
      run.Variables.Set(Slot::Xmax, text(wx / 2));
      run.Variables.Set(Slot::Ymax, text(hy / 2));
      break;
    case ZeroPointAt::None:
      // No zero-point box was ever checked: the offsets and the work area stay as they were.
      break;
  }
  if (run.Options.ZeroPoint != ZeroPointAt::None) {
    run.Variables.Set(Slot::Zmin, run.Params.DepthZText);
    // Compared as numbers, since as text "5" would rank above "10". On a tie the safety height is
    // used.
    const bool homeAbove = ParseNumber(run.Params.HomeZText) > ParseNumber(run.Params.SafeZText);
    run.Variables.Set(Slot::Zmax, homeAbove ? run.Params.HomeZText : run.Params.SafeZText);
  }
  // Read back from the variable, so with ZeroPointAt::None it follows whatever Ymin already holds,
  // and an empty Ymin throws. The distance of 1 also counts in the time of a first move at Ymin.
  scan.PreviousY = static_cast<double>(ParseNumber(run.Variables.Get(Slot::Ymin)) - 1);
}

void ScanRow(RunContext& run, ProgramText& out) {
  RunState& scan = run.Scan;
  const std::int32_t width = run.PictureWidth;
  const bool white = run.Options.MachineWhite;
  const auto machined = [&](std::int32_t x) { return PixelIsMachined(scan.Row, x, scan.Header, white); };
  // A run never carries over from the row before.
  scan.RunStarted = false;
  std::int32_t x = scan.ScanLeftToRight ? 0 : width - 1;
  for (std::int32_t i = 0; i < width; ++i) {
    const bool m = machined(x);
    if (m && !scan.RunStarted) {
      scan.RunStarted = true;
      scan.RunStartColumn = x;
    }
    const std::int32_t next = scan.ScanLeftToRight ? x + 1 : x - 1;
    // The range is tested first, so no pixel outside the row is looked up; the row's edge ends a
    // run just as an unmachined pixel does.
    const bool n = next >= 0 && next < width && machined(next);
    // With machined columns 1, 2 and 4 of 5, joining emits 1 to 2 and then 4 alone. Without
    // joining each machined pixel is emitted at once, and as EmitPoint clears RunStarted, the next
    // one starts its own run.
    if (m && (!n || !run.Options.JoinAdjacent)) EmitPoint(run, x, out);
    x = next;
  }
}

void ProgramText::Drain() {
  if (File) File->Write(Text);
  Text.clear();
}

void EmitPoint(RunContext& run, std::int32_t column, ProgramText& out) {
  const RunState& scan = run.Scan;
  const double endX = static_cast<double>(static_cast<long double>(column) * scan.PitchX + scan.OffsetX);
  double startX = static_cast<double>(static_cast<long double>(scan.RunStartColumn) * scan.PitchX + scan.OffsetX);
  const double y =
      static_cast<double>(static_cast<long double>(scan.RowIndex) * scan.PitchY + scan.RowRepeatOffset + scan.OffsetY);
  // Parsed for each move, so a shift text that is no number throws at the first move and a picture
  // without machined pixels never notices it.
  const long double shift = ParseNumber(run.Params.ShiftText);
  double lineEndX;
  // The shift lengthens the move at its end of greater X.
  if (scan.ScanLeftToRight) {
    lineEndX = static_cast<double>(endX + shift);
  } else {
    lineEndX = endX;
    // Going right to left the run starts at its greater X: column 4 at pitch 0.5 with shift 0.2
    // runs from 2.2 to 2.
    startX = static_cast<double>(startX + shift);
  }
  EmitMove(run, startX, y, lineEndX, out);
  run.Scan.RunStarted = false;
}

void EmitMove(RunContext& run, double startX, double y, double lineEndX, ProgramText& out) {
  RunState& scan = run.Scan;
  // A single pixel is a dot while the shift is 0; any other shift makes it a stroke.
  scan.Flags.StrokeMove = lineEndX != startX;
  if (scan.Flags.StrokeMove) scan.Flags.StrokeInRun = true;
  run.Variables.Set(Slot::Xa, FormatGeneral(startX));
  run.Variables.Set(Slot::Ya, FormatGeneral(y));
  run.Variables.Set(Slot::Sl, FormatGeneral(lineEndX));
  // Has to be compared before PreviousY is overwritten below. The equality is exact, which works
  // because equal rows and offsets go through the same arithmetic.
  scan.Flags.SameY = scan.PreviousY == y;
  WriteMovingSection(run.Templates(), out.Text, scan.Flags);
  out.DrainWhenFull();
  // The length combines the step in Y from the previous move with this move's own X span; X travel
  // from the previous move's end is not counted. From Y -1 to 0 with X 0.5 to 1 it is the root of
  // 1.25, about 1.118.
  const long double dy = static_cast<long double>(scan.PreviousY) - y;
  const long double dx = static_cast<long double>(startX) - lineEndX;
  const double length = static_cast<double>(std::sqrt(dy * dy + dx * dx));
  const long double time = scan.OwnDepth ? MoveTime(length, run.Timing, scan.MoveCycleZ) : MoveTime(length, run.Timing);
  scan.TotalTime += time;
  scan.PreviousY = y;
  if (scan.Listener) {
    scan.Listener->Move(
        {startX, y, lineEndX, scan.Flags.StrokeMove, time, scan.OwnDepth, scan.OwnDepth ? scan.MoveZ : 0});
  }
}

namespace {

// The 64 pixels of word `index` of a row, the leftmost in the highest bit.
std::uint64_t RowWord(const std::uint8_t* row, std::size_t index) {
  std::uint64_t word;
  // Copied rather than read through a cast pointer, because a row need not be aligned to 8 bytes.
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

// With 1 dark and 0 light, machining black gives Flip 0, and machining white gives all ones, so
// stored zeros become the ones to look for.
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
  // None has to leave here: its Flip is 0, so stored ones would otherwise pass for machined
  // pixels.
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
    // The entry is written regardless and kept only by advancing the count. Flip is all zeros or
    // all ones, so the test needs no byte swap. Every needs its own term, as a word of all ones
    // would equal Flip and be dropped.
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
    // Clears the bits beyond the row, which XOR with Flip may have turned to ones. For width 5
    // only the top 5 bits stay.
    if (w + 1 == wordCount && width % 64 != 0) bits &= ~std::uint64_t{0} << (64 - width % 64);
    std::int32_t position = 0;  // bits of this word already looked at
    while (position < 64) {
      // For a row starting 01101 with width 5, one leading zero opens column 1, two ones close it
      // at 2, one more zero opens column 4 and a single one closes it there.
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
  // Counts columns, two for each stretch, so a caller wanting stretches halves it.
  return static_cast<std::size_t>(out - start);
}

}  // namespace pelk
