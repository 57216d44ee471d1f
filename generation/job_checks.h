#pragma once
// Values that no controller takes, found before a run: field texts that are no numbers,
// pitches and feeds that are not above zero, a depth that is not below the safety level,
// and numbers that the post-processor's formats could only write with an exponent.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelk {

enum class FindingKind {
  NotANumber,           // an error: the run would stop at it
  NotAboveZero,         // the rest are warnings: the run writes a program no machine runs
  DepthNotBelowSafety,
  NeedsExponent,
};

struct JobFinding {
  FindingKind Kind = FindingKind::NotANumber;
  int Edit = 0;        // the field (Edit1 to Edit25) the value comes from; 0: a raster coordinate
  char Axis = 0;       // 'X' or 'Y' for a raster coordinate
  std::string Value;   // the field's text, or the number as the program would write it
  std::string Limit;   // the safety level's text, for DepthNotBelowSafety
  bool operator==(const JobFinding&) const = default;
};

inline bool IsError(const JobFinding& finding) { return finding.Kind == FindingKind::NotANumber; }

struct RunContext;

/// Checks the job as PrepareJob made the run's state of it, for a picture of
/// `width` x `height` pixels: every text the command will read as a number (the run's,
/// the time model's, and the fields whose placeholders the post-processor uses), the
/// pitches and feeds, the depth against the safety level, and the extremes of every
/// coordinate, feed and Z level the sections write, formatted as the program would write
/// them. Findings come in the order of the fields on the window, the raster's X and Y
/// last. With `deepestDot` (depth from the grey) the depth checked and shown is that of
/// the deepest dot instead of the depth field's.
std::vector<JobFinding> CheckJob(const RunContext& run, std::int32_t width, std::int32_t height,
                                 const std::optional<long double>& deepestDot = std::nullopt);

/// The texts a finding is told with: %1 the field, %2 the value, %3 the limit.
struct FindingTexts {
  std::string NotANumber;
  std::string NotAboveZero;
  std::string DepthNotBelowSafety;
  std::string NeedsExponent;
};

/// One line for a finding; `nameOf` names its field or axis.
std::string DescribeFinding(const JobFinding& finding, const FindingTexts& texts,
                            const std::function<std::string(const JobFinding&)>& nameOf);

}  // namespace pelk
