#pragma once
// The moves of a job as files a person can check or plot with any tool: a list of the
// moves (CSV) and a drawing (SVG), both with every coordinate as the program has it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "model/files.h"
#include "moves/move_listener.h"
#include "toolpath/toolpath_moves.h"
#include "travel/travel_time.h"

namespace pelk {

/// A number in the C locale, the shortest text that reads back as the same double.
std::string NumberText(double value);

/// Writes `index,kind,x,y,x_end,time_s,z` for every move it hears, after a header line:
/// the move's number from 1, "point" or "stroke", its start, the end X of its stroke,
/// the time that counts the travel at the move's end, in seconds, and the depth it is
/// plunged to (its own, or `fieldDepth`, the depth field's). The file replaces `path` on
/// Commit only.
class MoveListFile : public MoveListener {
 public:
  MoveListFile(const std::string& path, const TravelModel& travel, double fieldDepth);
  void Begin(const TimeModel& timing) override { clock_.UseTimeModel(timing); }
  void Move(const MachineMove& move) override;
  void Commit();

 private:
  void Drain();
  AtomicFile file_;
  TravelClock clock_;
  std::string text_;
  std::size_t index_ = 0;
  std::string fieldDepth_;
};

/// The most moves an SVG drawing takes: one element each, beyond which viewers crawl.
inline constexpr std::size_t MostSvgMoves = 200000;

/// Keeps the moves of a job with their exact coordinates for an SVG drawing, up to
/// MostSvgMoves of them; it counts the rest.
class SvgMoves : public MoveListener {
 public:
  void Move(const MachineMove& move) override;
  std::size_t Count() const { return count_; }
  bool TooMany() const { return count_ > MostSvgMoves; }
  const std::vector<MachineMove>& Moves() const { return moves_; }

 private:
  std::vector<MachineMove> moves_;
  std::size_t count_ = 0;
};

/// The SVG drawing of a job: the work area with a millimetre scale, the axes through the
/// zero point, the travel between moves, every point a <circle> and every stroke a
/// <line> at its coordinates in mm (y up), the start and the end marked. Only the moves
/// are circles and lines; the rest are paths and texts.
/// A job of dots of their own depth (depth from the grey) is drawn as the filled panel:
/// every dot a dark <circle> of the diameter the V tool of frame.ToolAngle cuts at its
/// depth, on the material's colour, without the travel.
std::string SvgDrawing(const std::vector<MachineMove>& moves, const JobFrame& frame);

}  // namespace pelk
