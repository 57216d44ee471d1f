#pragma once
// Turns the pixels of a picture into machine moves: the zero point and work area of a
// run, the scan of a row in the current direction, and the moves it emits.

#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "moves/move_listener.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

struct RunState {
  double PitchX = 0, PitchY = 0;
  double OffsetX = 0, OffsetY = 0;  // the picture's lower-left corner in machine coordinates
  std::int64_t RowIndex = 0;        // stored rows completed so far; 0 is the bottom row
  long double RowRepeatOffset = 0;  // extra Y of the current pass
  bool ScanLeftToRight = true;
  std::int32_t RunStartColumn = 0;
  bool RunStarted = false;
  double PreviousY = 0;
  long double TotalTime = 0;        // seconds
  TemplateFlags Flags;              // SameY, StrokeMove, StrokeInRun, DwellOn
  BitmapHeaderInfo Header;
  RowBuffer Row{};
  MoveListener* Listener = nullptr;  // told of every move of the run, when set
  // The move being emitted is a dot of a depth of its own (depth from the grey): its
  // depth and its Z cycle.
  bool OwnDepth = false;
  double MoveZ = 0;
  long double MoveCycleZ = 0;
};

struct RunContext;

/// The Y of a pass over row `row` (0 is the bottom row) whose extra Y is `repeatOffset`.
double PassY(const RunState& scan, std::int64_t row, long double repeatOffset);

/// Fixes the offsets and the work-area job variables xmin to zmax for the picture size
/// and ZeroPoint, and sets PreviousY below ymin so that no first move has the same Y.
void SetZeroPoint(RunContext& run);

class AtomicFile;

/// Where the moving sections of a run go. When it has a file, the text is written to it
/// whenever a good amount has gathered, so the memory stays the same for any picture.
struct ProgramText {
  static constexpr std::size_t DrainSize = 1 << 18;
  std::string Text;
  AtomicFile* File = nullptr;
  void Drain();
  void DrainWhenFull() {
    if (Text.size() >= DrainSize) Drain();
  }
};

/// Scans the row in the run's Scan.Row once in the current direction and emits its moves.
void ScanRow(RunContext& run, ProgramText& out);

/// Emits the move that ends at column `column` and starts at Scan.RunStartColumn: sets xa,
/// ya, sl and the flags, writes the moving section and adds the move's time.
void EmitPoint(RunContext& run, std::int32_t column, ProgramText& out);

/// The move from (startX, y) to (lineEndX, y): sets its flags and xa, ya and sl, writes
/// the moving section, adds the move's time and tells the listener.
void EmitMove(RunContext& run, double startX, double y, double lineEndX, ProgramText& out);

/// A column of a picture: at most 65535 pixels wide, so a column fits in 16 bits.
using StretchColumn = std::uint16_t;

/// Which stored bit values of a picture are machined: a pixel is machined when its
/// palette entry is dark and black is machined, or light and white is machined.
struct MachinedBits {
  std::uint64_t Flip = 0;  // a word of pixels XOR Flip has a 1 for every machined pixel
  bool Every = false;      // both bit values are machined
  bool None = false;       // neither is
};
MachinedBits MachinedBitsOf(const BitmapHeaderInfo& header, bool machineWhite);

/// The most columns FindStretches writes for a row of `width` pixels: a first and a last
/// column for every other pixel.
constexpr std::size_t MaxStretchColumns(std::int32_t width) { return static_cast<std::size_t>(width) + 1; }

/// Finds the stretches of machined pixels of a row of `width` pixels (1 to 65535) stored
/// at `row`, of which 8 x ceil(width / 64) bytes can be read: writes the first and the last
/// column of each, left to right, to `out` and returns how many columns it wrote. `words`
/// has room for ceil(width / 64) entries.
std::size_t FindStretches(const std::uint8_t* row, std::int32_t width, const MachinedBits& machined,
                          std::uint16_t* words, StretchColumn* out);


}  // namespace pelk
