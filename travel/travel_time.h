#pragma once
// The machining time that counts the travel between moves: every travel at the rapid
// speed and acceleration of each axis, plus each move's own stroke and Z cycle as the
// machining time estimate has them.
//
// Speeds and accelerations are taken in the units the user enters, and the sum is read
// as seconds, as the machining time estimate does: a rapid speed of 3000 with an
// acceleration of 200 is 3000 units a second at 200 units a second squared.

#include <cstddef>
#include <cstdint>

#include "model/repeated_values.h"
#include "moves/move_listener.h"

namespace pelk {

struct ParameterTexts;

/// The rapid speed and the acceleration of one axis.
struct AxisLimits {
  double Speed = 0;
  double Accel = 0;
};

/// Seconds to travel `distance` on one axis from standstill to standstill: accelerating
/// at Accel up to Speed, cruising, braking at Accel (a trapezoid); a distance too short
/// to reach Speed accelerates half way and brakes the other half (a triangle). Zero
/// distance takes no time; a speed or acceleration of zero or below gives infinity for
/// any other distance.
double AxisTravelTime(double distance, const AxisLimits& axis);

struct TravelModel {
  AxisLimits X, Y;          // the rapid speeds and accelerations of X and Y
  double FactorXY = 1;      // the XY time multiplier, which scales travel as well
};

/// The travel model from a job's parameter texts: rapid speeds X and Y, accelerations X
/// and Y and the XY time multiplier. A text that is no number throws ConvertError.
TravelModel PrepareTravelModel(const ParameterTexts& params);

/// Seconds of an XY travel by (dx, dy): both axes start together and the travel takes as
/// long as the slower of them, unscaled.
double XyTravelTime(double dx, double dy, const TravelModel& model);

/// Adds up the time of a job's moves in program order, travel included. Moves are given
/// as the engine emits them: start (x, y), end of the stroke xEnd (xEnd == x for a
/// point). The travel is counted from the first move on: where the tool stands before it
/// is the post-processor's business. The time model of the machining time estimate must
/// be given (UseTimeModel) before the first move.
class TravelClock {
 public:
  explicit TravelClock(const TravelModel& model);
  /// The machining time estimate's model, which the moves' own times come from.
  void UseTimeModel(const TimeModel& timing) { timing_ = timing; }

  /// Travel from where the tool stands (after the move before) to (x, y), then the move's
  /// own time: its stroke along X to xEnd and its Z cycle, as the machining time estimate
  /// counts them (MoveTime of the stroke's length). The tool then stands at (xEnd, y).
  void AddMove(double x, double y, double xEnd);
  /// AddMove for a move as the run tells it: a dot of a depth of its own (OwnDepth) with
  /// the Z cycle of that depth.
  void AddMove(const MachineMove& move);
  /// AddMove for each of `count` moves, in order, with the same sums.
  void AddMoves(const MachineMove* moves, std::size_t count);
  /// AddMove for each of the moves along the stretches, in order, with the same sums.
  void AddStrokes(const StrokesAtY& strokes);
  /// AddMove(x, y, x) for each of the points, in order, with the same sums.
  void AddPoints(const PointsAtY& points);

  long double Total() const { return sums_.Total; }            // seconds, travel included
  long double TravelTime() const { return sums_.TravelTime; }  // seconds of travel alone, scaled
  double TravelLength() const { return sums_.TravelLength; }   // the travels' straight lengths
  std::int64_t Moves() const { return sums_.Moves; }

 private:
  // Where the tool stands and what was added up. A batch of moves adds to a copy of its
  // own, which stays in registers, and stores it once at the end.
  struct Sums {
    double X = 0, Y = 0;
    long double Total = 0;
    long double TravelTime = 0;
    double TravelLength = 0;
    std::int64_t Moves = 0;
  };
  void Add(Sums& sums, double x, double y, double xEnd, const MachineMove* own = nullptr);
  long double TravelAlongX(double dx);

  TravelModel model_;
  TimeModel timing_;
  Sums sums_;
  // The times of the travels along X and of the strokes met, which the rows repeat.
  RepeatedValues<6> alongX_;
  RepeatedValues<8> strokeTimes_;
};

/// A listener that keeps a TravelClock of the moves it hears.
class TravelClockListener : public MoveListener {
 public:
  explicit TravelClockListener(const TravelModel& model) : Clock(model) {}
  void Begin(const TimeModel& timing) override { Clock.UseTimeModel(timing); }
  void Move(const MachineMove& move) override { Clock.AddMove(move); }
  void Moves(const MachineMove* moves, std::size_t count) override { Clock.AddMoves(moves, count); }
  void Strokes(const StrokesAtY& strokes) override { Clock.AddStrokes(strokes); }
  void Points(const PointsAtY& points) override { Clock.AddPoints(points); }
  TravelClock Clock;
};

}  // namespace pelk
