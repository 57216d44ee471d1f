#include "moves/time_estimate.h"

#include <cmath>
#include <cstdint>

#include "model/errors.h"
#include "model/job_model.h"
#include "model/number_text.h"

namespace pelk {

TimeModel PrepareTimeModel(const ParameterTexts& params, const JobOptions& options) {
  TimeModel t;
  t.AccelX = static_cast<double>(ParseNumber(params.AccelXText));
  t.AccelZ = static_cast<double>(ParseNumber(params.AccelZText));
  t.FeedXY = static_cast<double>(ParseNumber(params.FeedXYText));
  t.FeedZ = static_cast<double>(ParseNumber(params.FeedZText));
  t.FactorXY = static_cast<double>(ParseNumber(params.TimeFactorXYText));
  t.FactorZ = static_cast<double>(ParseNumber(params.TimeFactorZText));
  t.RampXY = t.FeedXY * t.FeedXY / (2 * t.AccelX);
  t.RampZ = t.FeedZ * t.FeedZ / (2 * t.AccelZ);
  t.SafeZ = ParseNumber(params.SafeZText);
  const long double depth = ParseNumber(params.DepthZText);
  t.TravelZ = static_cast<double>(std::fabs(t.SafeZ - depth));
  t.DwellOn = options.DwellOn;
  if (t.DwellOn) t.Dwell = ParseNumber(params.DwellText);
  t.CycleZ = CycleZAt(depth, t);
  return t;
}

long double CycleZAt(long double depth, const TimeModel& t) {
  const long double h = static_cast<double>(std::fabs(t.SafeZ - depth));
  long double cycle;
  if (h / 2 < t.RampZ) {
    // The plunge is too short to reach the Z feed.
    cycle = 2 * std::sqrt(h / t.AccelZ);
  } else {
    cycle = 2 * std::sqrt(static_cast<long double>(t.RampZ) / t.AccelZ) + 2 * (h - 2 * t.RampZ) / t.FeedZ;
  }
  if (t.DwellOn) cycle = t.Dwell + cycle + 0.08L;
  return cycle;
}

long double MoveTime(double d, const TimeModel& t) { return MoveTime(d, t, t.CycleZ); }

long double MoveTime(double d, const TimeModel& t, long double cycleZ) {
  long double stroke;
  if (d / 2 < t.RampXY) {
    stroke = 2 * std::sqrt(static_cast<long double>(d) / t.AccelX);
  } else {
    stroke = 2 * std::sqrt(static_cast<long double>(t.RampXY) / t.AccelX) +
             (static_cast<long double>(d) - 2 * t.RampXY) / t.FeedXY;
  }
  return stroke * t.FactorXY + cycleZ * t.FactorZ;
}

std::string FormatDuration(long double x) {
  const long double rounded = std::nearbyint(x);
  if (!(rounded >= -9223372036854775808.0L && rounded < 9223372036854775808.0L)) throw InvalidOpError();
  const auto t = static_cast<std::int64_t>(rounded);
  return std::to_string(t / 86400) + ":" + std::to_string((t / 3600) % 24) + ":" + std::to_string((t / 60) % 60) +
         ":" + std::to_string(t % 60);
}

std::optional<std::string> FormatEstimate(long double total) {
  if (!std::isfinite(total) || total < 0 || total >= 9.2e18L) return std::nullopt;
  return FormatDuration(total);
}

}  // namespace pelk
