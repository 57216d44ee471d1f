#include "model/job_model.h"

namespace pelk {

const std::array<std::string_view, VariableCount + 1> VariableNames = {
    "",     "n",    "xa",   "ya",    "za",   "xh",   "yh",    "zh",      "~~",  "zd",  "sl",
    "xmin", "ymin", "zmin", "xmax",  "ymax", "zmax", "pname", "tnum",    "~~~", "sp",  "m34",
    "bmpfile", "f", "~~~~", "fz",    "cs1",  "cs2",  "cs3",   "zt",      "m78"};

std::string CutText(std::string_view text, std::size_t limit) {
  return std::string(text.substr(0, limit));
}

FormatGroup GroupOfSlot(int slot) {
  switch (slot) {
    case Slot::Xa: case Slot::Ya: case Slot::Xh: case Slot::Yh: case Slot::Sl:
    case Slot::Xmin: case Slot::Ymin: case Slot::Xmax: case Slot::Ymax:
      return FormatGroup::XY;
    case Slot::Za: case Slot::Zh: case Slot::Reserved8: case Slot::Zd: case Slot::Zmin: case Slot::Zmax:
      return FormatGroup::Z;
    case Slot::F: case Slot::Reserved24: case Slot::Fz:
      return FormatGroup::F;
    default:
      return FormatGroup::None;
  }
}

}  // namespace pelk
