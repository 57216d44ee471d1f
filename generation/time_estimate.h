#pragma once
// The machining time estimate: every move costs its XY stroke under an acceleration
// model plus one Z cycle, each scaled by its time multiplier.

#include <optional>
#include <string>

namespace pelk {

struct TimeModel {
  double AccelX = 0, AccelZ = 0;    // aX, aZ
  double FeedXY = 0, FeedZ = 0;     // v, vZ
  double FactorXY = 0, FactorZ = 0; // kXY, kZ
  double RampXY = 0, RampZ = 0;     // sX = v^2 / 2aX, sZ = vZ^2 / 2aZ
  double TravelZ = 0;               // h: from the safety level to the drilling depth
  long double CycleZ = 0;           // tZ: one Z cycle
};

extern TimeModel Timing;

/// Fills the time model from the parameter texts and DwellOn; a text that is no number
/// throws ConvertError. Accelerations or feeds of zero are accepted: the estimate then
/// comes out unknown (see FormatEstimate), and the program is written all the same.
void PrepareTimeModel();

/// The estimated time of one move of XY length `d`.
long double MoveTime(double d);

/// days:hours:minutes:seconds of x rounded to whole seconds, halves to even.
std::string FormatDuration(long double x);

/// FormatDuration of a total, or nothing when the total is no meaningful time (not
/// finite, negative, or beyond the 64-bit range of seconds).
std::optional<std::string> FormatEstimate(long double total);

}  // namespace pelk
