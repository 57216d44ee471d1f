#pragma once
// The machining time estimate: every move costs its XY stroke under an acceleration
// model plus one Z cycle, each scaled by its time multiplier.
//
// Units: the model takes the numbers as the user enters them, in one length unit L (that
// of the pitches and the Z levels, usually mm) and with the second as its time unit:
// feeds in L per second, accelerations in L per second squared, lengths in L, times in
// seconds. The sum is shown as seconds (FormatDuration).

#include <cmath>
#include <optional>
#include <string>

namespace pelk {

struct TimeModel {
  double AccelX = 0, AccelZ = 0;    // aX, aZ: L/s^2
  double FeedXY = 0, FeedZ = 0;     // v, vZ: L/s
  double FactorXY = 0, FactorZ = 0; // kXY, kZ: multipliers, without unit
  double RampXY = 0, RampZ = 0;     // sX = v^2 / 2aX, sZ = vZ^2 / 2aZ: L, the travel to reach the feed
  double TravelZ = 0;               // h: L, from the safety level to the drilling depth
  long double CycleZ = 0;           // tZ: s, one Z cycle (with the dwell, in s, and 0.08 s when on)
  long double SafeZ = 0;            // L, the safety level
  bool DwellOn = false;
  long double Dwell = 0;            // s, when DwellOn
};

struct ParameterTexts;
struct JobOptions;

/// The time model of a job's parameter texts and DwellOn; a text that is no number throws
/// ConvertError. Accelerations or feeds of zero are accepted: the estimate then comes out
/// unknown (see FormatEstimate), and the program is written all the same.
TimeModel PrepareTimeModel(const ParameterTexts& params, const JobOptions& options);

/// The estimated time in seconds of one move of XY length `d` (in L).
long double MoveTime(double d, const TimeModel& model);
/// The same with a Z cycle of its own (a dot plunged to a depth of its own).
long double MoveTime(double d, const TimeModel& model, long double cycleZ);

/// The Z cycle of a plunge from the safety level to `depth` (CycleZ is that of the depth
/// field): the same rule, h = |safety level - depth|.
long double CycleZAt(long double depth, const TimeModel& model);

/// The XY length the estimate counts for a move from startX to lineEndX at y after one
/// at previousY, as EmitPoint works it out: along the row (sameY) the stroke's length,
/// otherwise the straight line from (lineEndX, previousY) to (startX, y).
inline double MoveLength(double previousY, double y, bool sameY, bool stroke, double startX, double lineEndX) {
  if (!sameY) {
    const long double dy = static_cast<long double>(previousY) - y;
    const long double dx = static_cast<long double>(startX) - lineEndX;
    return static_cast<double>(std::sqrt(dy * dy + dx * dx));
  }
  if (stroke) {
    // Along the row the root of dx * dx is |dx| itself: the square of a number of 64
    // bits rounded to 64 bits has |dx| as its correctly rounded root, and in the extended
    // range the square of a double's difference neither overflows nor underflows.
    return static_cast<double>(std::fabs(static_cast<long double>(startX) - lineEndX));
  }
  return 0;
}

/// days:hours:minutes:seconds of x seconds rounded to whole seconds, halves to even.
std::string FormatDuration(long double x);

/// FormatDuration of a total, or nothing when the total is no meaningful time (not
/// finite, negative, or beyond the 64-bit range of seconds).
std::optional<std::string> FormatEstimate(long double total);

}  // namespace pelk
