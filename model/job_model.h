#pragma once
// The job model: the 30 named job variables that templates refer to, the parameter texts
// copied from the window, and the job options chosen in its check-box groups.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pelk {

/// Cuts a text to its first `limit` bytes (one byte is one character).
std::string CutText(std::string_view text, std::size_t limit);

constexpr int VariableCount = 30;
constexpr std::size_t VariableTextLimit = 63;
constexpr std::size_t ParameterTextLimit = 39;

/// Slot numbers of the job variables.
namespace Slot {
constexpr int N = 1, Xa = 2, Ya = 3, Za = 4, Xh = 5, Yh = 6, Zh = 7, Reserved8 = 8, Zd = 9, Sl = 10,
              Xmin = 11, Ymin = 12, Zmin = 13, Xmax = 14, Ymax = 15, Zmax = 16, Pname = 17, Tnum = 18,
              Reserved19 = 19, Sp = 20, M34 = 21, Bmpfile = 22, F = 23, Reserved24 = 24, Fz = 25,
              Cs1 = 26, Cs2 = 27, Cs3 = 28, Zt = 29, M78 = 30;
}

/// The slot names, in lower case; index 0 is unused.
extern const std::array<std::string_view, VariableCount + 1> VariableNames;

/// Format group of a numeric slot; the other slots are inserted as they stand.
enum class FormatGroup { None, XY, Z, F };
FormatGroup GroupOfSlot(int slot);

struct JobVariables {
  /// Sets a slot's text, cut to 63 characters.
  void Set(int slot, std::string_view text) { Texts[slot] = CutText(text, VariableTextLimit); }
  const std::string& Get(int slot) const { return Texts[slot]; }

  std::array<std::string, VariableCount + 1> Texts;  // index 0 unused; all empty at start
};

struct ParameterTexts {
  std::string ToolText, SpindleText, FeedXYText, FeedZText;
  std::string Cs1Text, Cs2Text, Cs3Text;
  std::string RowRepeatText, ShiftText;
  std::string PitchXText, PitchYText;  // the only texts kept whole
  std::string SafeZText, DepthZText;
  std::string HomeXText, HomeYText, HomeZText;
  std::string DwellText;
  std::string AccelXText, AccelYText, AccelZText;
  std::string RapidXText, RapidYText, RapidZText;
  std::string TimeFactorXYText, TimeFactorZText;
  std::string ProgramNameText;
};

/// Where the work's X 0, Y 0 lies on the picture. None: no zero-point box was ever
/// checked, and a run leaves the offsets and the work area as they were.
enum class ZeroPointAt : std::uint8_t { None, LowerLeft, LowerRight, UpperRight, UpperLeft, Centre };
/// The direction of the passes over the rows. None: no direction box was ever checked
/// (a run then scans left to right).
enum class ScanDirection : std::uint8_t { None, LeftToRight, Alternating, RightToLeft };

struct JobOptions {
  ZeroPointAt ZeroPoint = ZeroPointAt::None;
  ScanDirection ScanMode = ScanDirection::None;
  bool MachineWhite = false;
  bool JoinAdjacent = false;
  bool RowRepeatOn = false;
  bool ShiftOn = false;
  bool DwellOn = false;
};


}  // namespace pelk
