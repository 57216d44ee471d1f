#include "testing/compare_runs.h"

#include <cmath>
#include <cstdio>

#include "generation/run_context.h"

namespace pelk {

void NoteRunState(const RunContext& run, RunOutcome& outcome) {
  outcome.TotalTime = run.Scan.TotalTime;
  outcome.Variables = run.Variables.Texts;
  outcome.StrokeInRun = run.Scan.Flags.StrokeInRun;
  outcome.SameY = run.Scan.Flags.SameY;
}

bool SameEstimate(long double a, long double b) { return a == b || (!std::isfinite(a) && !std::isfinite(b)); }

std::string CompareRuns(const RunOutcome& fast, const RunOutcome& plain) {
  if (fast.Error != plain.Error) {
    return "errors differ: fast \"" + Printable(fast.Error) + "\", straightforward \"" + Printable(plain.Error) + "\"";
  }
  if (fast.Program != plain.Program) {
    std::size_t at = 0;
    while (at < fast.Program.size() && at < plain.Program.size() && fast.Program[at] == plain.Program[at]) ++at;
    const std::size_t from = at > 60 ? at - 60 : 0;
    return "programs differ at byte " + std::to_string(at) + ": fast \"" + Printable(fast.Program.substr(from, 120)) +
           "\", straightforward \"" + Printable(plain.Program.substr(from, 120)) + "\"";
  }
  if (fast.Written != plain.Written) return "one run wrote its program, the other did not";
  if (!fast.Error.empty()) return {};
  if (!SameEstimate(fast.TotalTime, plain.TotalTime)) {
    char text[160];
    std::snprintf(text, sizeof text, "estimates differ: fast %.21Lg, straightforward %.21Lg", fast.TotalTime,
                  plain.TotalTime);
    return text;
  }
  for (int slot = 1; slot <= VariableCount; ++slot) {
    if (fast.Variables[slot] != plain.Variables[slot]) {
      return "job variable " + std::to_string(slot) + " differs: fast \"" + Printable(fast.Variables[slot]) +
             "\", straightforward \"" + Printable(plain.Variables[slot]) + "\"";
    }
  }
  if (fast.StrokeInRun != plain.StrokeInRun || fast.SameY != plain.SameY) return "flags differ";
  return {};
}

std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      out += c;
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", u);
      out += code;
    }
  }
  return out;
}

}  // namespace pelk
