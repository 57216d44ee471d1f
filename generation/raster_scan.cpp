#include "generation/raster_scan.h"

#include <cmath>

#include "generation/time_estimate.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/picture_state.h"

namespace pelk {

RunState Run;

void SetZeroPoint() {
  const long double wx = static_cast<long double>(Picture.PictureWidth) * Run.PitchX;
  const long double hy = static_cast<long double>(Picture.PictureHeight) * Run.PitchY;
  const auto text = [](long double v) { return FormatGeneral(static_cast<double>(v)); };
  switch (Options.ZeroPoint) {
    case 1:
      Run.OffsetX = 0;
      Run.OffsetY = 0;
      Variables.Set(Slot::Xmin, "0");
      Variables.Set(Slot::Ymin, "0");
      Variables.Set(Slot::Xmax, text(wx));
      Variables.Set(Slot::Ymax, text(hy));
      break;
    case 2:
      Run.OffsetX = static_cast<double>(-wx);
      Run.OffsetY = 0;
      Variables.Set(Slot::Xmin, text(-wx));
      Variables.Set(Slot::Ymin, "0");
      Variables.Set(Slot::Xmax, "0");
      Variables.Set(Slot::Ymax, text(hy));
      break;
    case 3:
      Run.OffsetX = static_cast<double>(-wx);
      Run.OffsetY = static_cast<double>(-hy);
      Variables.Set(Slot::Xmin, text(-wx));
      Variables.Set(Slot::Ymin, text(-hy));
      Variables.Set(Slot::Xmax, "0");
      Variables.Set(Slot::Ymax, "0");
      break;
    case 4:
      Run.OffsetX = 0;
      Run.OffsetY = static_cast<double>(-hy);
      Variables.Set(Slot::Xmin, "0");
      Variables.Set(Slot::Ymin, text(-hy));
      Variables.Set(Slot::Xmax, text(wx));
      Variables.Set(Slot::Ymax, "0");
      break;
    case 5:
      Run.OffsetX = static_cast<double>(-wx / 2);
      Run.OffsetY = static_cast<double>(-hy / 2);
      Variables.Set(Slot::Xmin, text(-wx / 2));
      Variables.Set(Slot::Ymin, text(-hy / 2));
      Variables.Set(Slot::Xmax, text(wx / 2));
      Variables.Set(Slot::Ymax, text(hy / 2));
      break;
    default:
      // No zero-point box was ever checked: the offsets and the work area stay as they were.
      break;
  }
  if (Options.ZeroPoint >= 1 && Options.ZeroPoint <= 5) {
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
  Run.Flags.StrokeMove = lineEndX != startX;
  if (Run.Flags.StrokeMove) Run.Flags.StrokeInRun = true;
  Variables.Set(Slot::Xa, FormatGeneral(startX));
  Variables.Set(Slot::Ya, FormatGeneral(y));
  Variables.Set(Slot::Sl, FormatGeneral(lineEndX));
  Run.Flags.SameY = Run.PreviousY == y;
  WriteMovingSection(out.Text, Run.Flags);
  Run.RunStarted = false;
  const long double dy = static_cast<long double>(Run.PreviousY) - y;
  const long double dx = static_cast<long double>(startX) - lineEndX;
  Run.TotalTime += MoveTime(static_cast<double>(std::sqrt(dy * dy + dx * dx)));
  Run.PreviousY = y;
}

}  // namespace pelk
