#pragma once
// A test of the steps of a run, each against one run's state: a fresh RunContext for every
// test, its parts under the names a run's functions know them by, and those functions
// bound to it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "generation/run_context.h"
#include "testing/state_reset.h"

namespace pelk {

class RunFixture : public ::testing::Test {
 protected:
  RunContext State;
  JobVariables& Variables = State.Variables;
  ParameterTexts& Params = State.Params;
  JobOptions& Options = State.Options;
  SectionStore& Sections = State.Sections;
  FormatState& Format = State.Format;
  TimeModel& Timing = State.Timing;
  RunState& Run = State.Scan;

  TemplateScope Templates() { return State.Templates(); }
  void LoadPostProcessorText(std::string_view content, const std::string& name) {
    pelk::LoadPostProcessorText(content, name, State.Sections);
  }
  void ReadFormatSection() { pelk::ReadFormatSection(State.Sections, State.Variables, State.Format); }
  void UseDefaultTimeParameters() { pelk::UseDefaultTimeParameters(State.Params); }
  void PrepareTimeModel() { State.Timing = pelk::PrepareTimeModel(State.Params, State.Options); }
  long double MoveTime(double d) const { return pelk::MoveTime(d, State.Timing); }
  void SetZeroPoint() { pelk::SetZeroPoint(State); }
  void ScanRow(ProgramText& out) { pelk::ScanRow(State, out); }
  void EmitPoint(std::int32_t column, ProgramText& out) { pelk::EmitPoint(State, column, out); }
  double PassY(std::int64_t row, long double repeatOffset) const { return pelk::PassY(State.Scan, row, repeatOffset); }
};

}  // namespace pelk
