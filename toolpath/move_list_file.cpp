/*
 * Turns the moves of a job into text: CSV rows written while the moves arrive, or one SVG string
 * built from moves collected beforehand. MoveListFile runs each move through its clock, appends a
 * row to a buffer and hands full buffers to the atomic file; Commit has to come last, since it
 * writes the remaining rows. SvgMoves only collects, and its vector can be given to SvgDrawing
 * together with the job's frame. SvgDrawing sizes its lines and texts from the extent and the
 * pitch, then paints from back to front.
 */
#include "toolpath/move_list_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "generation/grey_depth.h"
#include "toolpath/toolpath_scale.h"

namespace pelk {

// The shortest round-trip form of a double has at most 24 characters, so 32 suffice. to_chars
// writes no terminating zero, which is why the string is made from the pointer range.
std::string NumberText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

MoveListFile::MoveListFile(const std::string& path, const TravelModel& travel, double fieldDepth)
    : file_(path, FileFlush::Cache), clock_(travel), fieldDepth_(NumberText(fieldDepth)) {
  text_ = "index,kind,x,y,x_end,time_s,z\n";
}

void MoveListFile::Move(const MachineMove& move) {
  // The clock goes first: the time column has to include this move and the travel to it.
  clock_.AddMove(move);
  text_ += std::to_string(++index_);
  text_ += move.Stroke ? ",stroke," : ",point,";
  text_ += NumberText(move.StartX);
  text_ += ',';
  text_ += NumberText(move.Y);
  text_ += ',';
  text_ += NumberText(move.EndX);
  text_ += ',';
  text_ += NumberText(static_cast<double>(clock_.Total()));
  text_ += ',';
  text_ += move.OwnDepth ? NumberText(move.Z) : fieldDepth_;
  text_ += '\n';
  // At 65536 bytes the buffer goes to the file, so memory stays small however long the job is;
  // until the first drain even the header exists in text_ only.
  if (text_.size() >= (1 << 16)) Drain();
}

void MoveListFile::Drain() {
  file_.Write(text_);
  text_.clear();
}

void MoveListFile::Commit() {
  // Rows below the drain limit are still in text_; committing first would leave them out of the
  // file.
  Drain();
  file_.Commit();
}

void SvgMoves::Move(const MachineMove& move) {
  // Counting goes on past the limit: after 200001 moves TooMany() is true and moves_ still holds
  // the first 200000.
  if (++count_ <= MostSvgMoves) moves_.push_back(move);
}

namespace {

// A path's number: mm as the program has them, y as it is (the drawing turns y up).
void Add(std::string& text, double value) {
  text += NumberText(value);
  text += ' ';
}

}  // namespace

std::string SvgDrawing(const std::vector<MachineMove>& moves, const JobFrame& frame) {
  double left = frame.Left, bottom = frame.Bottom, right = frame.Right, top = frame.Top;
  for (const MachineMove& m : moves) {
    left = std::min({left, m.StartX, m.EndX});
    right = std::max({right, m.StartX, m.EndX});
    bottom = std::min(bottom, m.Y);
    top = std::max(top, m.Y);
  }
  // The zero point belongs to the picture even when the job lies away from it, because the axes
  // and the 0 label are drawn there.
  left = std::min(left, 0.0), right = std::max(right, 0.0);
  bottom = std::min(bottom, 0.0), top = std::max(top, 0.0);
  // The floor keeps the pitch above zero, and size is never less than the pitch, so an empty
  // extent still gives a view box with a width and a height. A size of 100 mm gives a margin of 8
  // and a font of 2.5.
  const double pitch = std::max(std::min(std::fabs(frame.PitchX), std::fabs(frame.PitchY)), 1e-9);
  const double size = std::max({right - left, top - bottom, pitch});
  const double margin = size * 0.08;
  const double font = size * 0.025;
  const double thin = size * 0.001;
  const double x0 = left - margin, y0 = bottom - margin, w = right - left + 2 * margin, h = top - bottom + 2 * margin;
  // Dots of their own depth show the engraved and filled panel: each at the diameter the V
  // tool cuts, dark on the material, without the travel.
  const bool depths = std::any_of(moves.begin(), moves.end(), [](const MachineMove& m) { return m.OwnDepth; });

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // y grows upward inside the group, as on the machine; the view box is in the flipped
  // coordinates, so its top is -(top + margin).
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + NumberText(x0) + " " + NumberText(-(y0 + h)) + " " +
         NumberText(w) + " " + NumberText(h) + "\" width=\"" + NumberText(w) + "mm\" height=\"" + NumberText(h) +
         "mm\">\n";
  svg += "<rect x=\"" + NumberText(x0) + "\" y=\"" + NumberText(-(y0 + h)) + "\" width=\"" + NumberText(w) +
         "\" height=\"" + NumberText(h) + "\" fill=\"#ffffff\"/>\n";
  svg += "<g transform=\"scale(1,-1)\">\n";
  // The work area.
  std::string d = "M ";
  Add(d, frame.Left), Add(d, frame.Bottom);
  d += "H ", Add(d, frame.Right), d += "V ", Add(d, frame.Top), d += "H ", Add(d, frame.Left), d += "Z";
  svg += "<path id=\"work-area\" d=\"" + d + "\" fill=\"" + (depths ? "#e0ddd5" : "#f2f2f2") +
         "\" stroke=\"#9e9e9e\" stroke-width=\"" + NumberText(thin) + "\"/>\n";
  // The millimetre scale along the lower and the left edge of the work area.
  const double step = ScaleStep(size / 8);
  const double tick = size * 0.012;
  d.clear();
  std::string labels;
  for (double v : ScaleTicks(frame.Left, frame.Right, step)) {
    d += "M ", Add(d, v), Add(d, frame.Bottom), d += "v ", Add(d, -tick);
    // Texts wait in a string of their own because inside the flipped group they would appear
    // mirrored; their y is therefore negated by hand. With the bottom at 0, a tick of 1.2 and a
    // font of 2.5, the label lands at 3.7, below the edge.
    labels += "<text x=\"" + NumberText(v) + "\" y=\"" + NumberText(-(frame.Bottom - tick - font)) +
              "\" text-anchor=\"middle\">" + ScaleLabel(v, step) + "</text>\n";
  }
  for (double v : ScaleTicks(frame.Bottom, frame.Top, step)) {
    d += "M ", Add(d, frame.Left), Add(d, v), d += "h ", Add(d, -tick);
    labels += "<text x=\"" + NumberText(frame.Left - 1.5 * tick) + "\" y=\"" + NumberText(-v + font / 3) +
              "\" text-anchor=\"end\">" + ScaleLabel(v, step) + "</text>\n";
  }
  svg += "<path id=\"scale\" d=\"" + d + "\" fill=\"none\" stroke=\"#616161\" stroke-width=\"" + NumberText(thin) +
         "\"/>\n";
  // The axes through the zero point.
  d = "M ";
  Add(d, x0), Add(d, 0.0), d += "H ", Add(d, x0 + w), d += "M ", Add(d, 0.0), Add(d, y0), d += "V ", Add(d, y0 + h);
  svg += "<path id=\"axes\" d=\"" + d + "\" fill=\"none\" stroke=\"#c62828\" stroke-width=\"" +
         NumberText(2 * thin) + "\"/>\n";
  // The travel from the end of each move to the start of the next.
  d.clear();
  for (std::size_t i = 1; i < moves.size(); ++i) {
    if (moves[i].StartX == moves[i - 1].EndX && moves[i].Y == moves[i - 1].Y) continue;
    d += "M ", Add(d, moves[i - 1].EndX), Add(d, moves[i - 1].Y), d += "L ", Add(d, moves[i].StartX),
        Add(d, moves[i].Y);
  }
  if (!d.empty() && !depths) {
    svg += "<path id=\"travel\" d=\"" + d + "\" fill=\"none\" stroke=\"#fb8c00\" stroke-width=\"" +
           NumberText(pitch * 0.08) + "\"/>\n";
  }
  // The moves.
  const char* const ink = depths ? "#1c1c1c" : "#1a237e";
  svg += std::string("<g id=\"moves\" fill=\"") + ink + "\" stroke=\"" + ink + "\" stroke-width=\"" +
         NumberText(pitch * 0.8) + "\" stroke-linecap=\"round\">\n";
  // Half the stroke width, so a point is as wide as a stroke: a pitch of 0.1 gives a width of 0.08
  // and a radius of 0.04.
  const std::string radius = NumberText(pitch * 0.4);
  for (const MachineMove& m : moves) {
    // The circles switch the group's stroke off, since the inherited outline would widen them by
    // half its width all round.
    if (m.OwnDepth) {
      svg += "<circle cx=\"" + NumberText(m.StartX) + "\" cy=\"" + NumberText(m.Y) + "\" r=\"" +
             NumberText(DotDiameter(m.Z, frame.ToolAngle) / 2) + "\" stroke=\"none\"/>\n";
    } else if (m.Stroke) {
      svg += "<line x1=\"" + NumberText(m.StartX) + "\" y1=\"" + NumberText(m.Y) + "\" x2=\"" + NumberText(m.EndX) +
             "\" y2=\"" + NumberText(m.Y) + "\"/>\n";
    } else {
      svg += "<circle cx=\"" + NumberText(m.StartX) + "\" cy=\"" + NumberText(m.Y) + "\" r=\"" + radius +
             "\" stroke=\"none\"/>\n";
    }
  }
  svg += "</g>\n";
  // The start (a triangle) and the end (a square).
  if (!moves.empty()) {
    const double s = std::max(pitch, size * 0.01);
    d = "M ";
    Add(d, moves.front().StartX), Add(d, moves.front().Y + s), d += "l ", Add(d, s), Add(d, -1.7 * s), d += "h ",
        Add(d, -2 * s), d += "Z";
    svg += "<path id=\"start\" d=\"" + d + "\" fill=\"none\" stroke=\"#2e7d32\" stroke-width=\"" +
           NumberText(2 * thin) + "\"/>\n";
    d = "M ";
    Add(d, moves.back().EndX - s), Add(d, moves.back().Y - s), d += "h ", Add(d, 2 * s), d += "v ", Add(d, 2 * s),
        d += "h ", Add(d, -2 * s), d += "Z";
    svg += "<path id=\"end\" d=\"" + d + "\" fill=\"none\" stroke=\"#c62828\" stroke-width=\"" +
           NumberText(2 * thin) + "\"/>\n";
  }
  svg += "</g>\n";
  // The flipped group has to be closed before the texts; from here y grows downward and the
  // collected labels come out upright.
  svg += "<g font-family=\"sans-serif\" font-size=\"" + NumberText(font) + "\" fill=\"#424242\">\n" + labels;
  svg += "<text x=\"" + NumberText(0.0) + "\" y=\"" + NumberText(font * 1.2) + "\">0</text>\n";
  svg += "<text x=\"" + NumberText(x0 + w - font) + "\" y=\"" + NumberText(-font * 0.4) +
         "\" text-anchor=\"end\">X mm</text>\n";
  svg += "<text x=\"" + NumberText(font * 0.4) + "\" y=\"" + NumberText(-(y0 + h) + font * 1.2) + "\">Y mm</text>\n";
  svg += "</g>\n</svg>\n";
  return svg;
}

}  // namespace pelk
