#pragma once
// The comparison of two runs of one job, by the fast path and by the straightforward
// reading of the rules: what the fast path test and the fuzz target of the run both
// require to be alike. No test framework, so that the fuzz target links it too.

#include <array>
#include <string>
#include <string_view>

#include "model/job_model.h"

namespace pelk {

/// What a run leaves that both ways of writing must leave alike.
struct RunOutcome {
  std::string Error;    // the text of the failure, empty when none
  std::string Program;  // the program file, when written
  bool Written = false;
  long double TotalTime = 0;
  std::array<std::string, VariableCount + 1> Variables;
  bool StrokeInRun = false;
  bool SameY = false;
};

struct RunContext;

/// Notes the estimate, the job variables and the flags that a run left in its state.
void NoteRunState(const RunContext& run, RunOutcome& outcome);

/// Two estimates that the programs show alike: equal, or both not finite numbers, which
/// both show as unknown whatever their bits. (With an infinite coordinate, a pitch beyond
/// the range of a double, the fast path adds the time of a move of no length where the
/// straightforward one adds that of a move of no number: infinity against no number.)
bool SameEstimate(long double a, long double b);

/// The first way in which the two outcomes differ, as a line for a report; empty when they
/// agree. The errors, the program bytes (where they part, with 60 bytes on either side) and
/// whether a program was written, then, for runs without an error, the estimate
/// (SameEstimate), every job variable and the flags.
std::string CompareRuns(const RunOutcome& fast, const RunOutcome& plain);

/// A text for a report: printable bytes as they are, others as \xNN.
std::string Printable(std::string_view bytes);

}  // namespace pelk
