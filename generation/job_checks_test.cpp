// The checks before a run: what no controller takes is found from the fields, the work
// area and the post-processor's formats, and only where the run would read or write it.

#include "generation/job_checks.h"

#include <gtest/gtest.h>

#include "generation/job_setup.h"
#include "generation/run_context.h"
#include "model/job_model.h"
#include "model/parameter_set.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {
namespace {

// Writes every coordinate, feed and Z level a move has, but no home X or Y.
constexpr const char* Moves =
    "{format\r\n[ext]nc\r\n[xy]x0|d3|\r\n}\r\n{header\r\n}\r\n"
    "{moving\r\nG0 X[xa] Y[ya]\r\nG1 Z[zd] F[fz]\r\nG1 X[sl] F[f]\r\nG0 Z[za]\r\n}\r\n{pgmend\r\n}\r\n";

std::vector<JobFinding> Check(const ParameterSet& p, const char* postProcessor = Moves) {
  RunContext run;
  LoadPostProcessorText(postProcessor, "job.pkp", run.Sections);
  ReadFormatSection(run.Sections, run.Variables, run.Format);
  CopyParametersToJob(run, p);
  return CheckJob(run, 37, 23);
}

TEST(CheckJobTest, FindsWhatNoControllerTakes) {
  using K = FindingKind;
  struct Case {
    const char* Name;
    std::vector<std::pair<int, const char*>> Edits;
    std::vector<int> Boxes;  // checked in addition to the defaults
    std::vector<JobFinding> Found;
  };
  const std::vector<Case> cases = {
      {"the defaults", {}, {}, {}},
      {"a pitch of zero", {{9, "0"}}, {}, {{K::NotAboveZero, 9, 0, "0", ""}}},
      {"a negative Y pitch", {{10, "-0.5"}}, {}, {{K::NotAboveZero, 10, 0, "-0.5", ""}}},
      {"feeds of zero", {{4, "0"}, {6, "0.0"}}, {}, {{K::NotAboveZero, 4, 0, "0", ""}, {K::NotAboveZero, 6, 0, "0.0", ""}}},
      {"the depth at the safety level", {{13, "2"}}, {}, {{K::DepthNotBelowSafety, 13, 0, "2", "2"}}},
      {"the depth above it", {{11, "-3"}}, {}, {{K::DepthNotBelowSafety, 13, 0, "-1", "-3"}}},
      // 37 columns of 1e14 from the lower left corner: the last one is at 3.6E15.
      {"a pitch that needs an exponent", {{9, "1e14"}}, {}, {{K::NeedsExponent, 0, 'X', "3.6E15", ""}}},
      {"the largest pitch without one", {{9, "2.7e13"}}, {}, {}},
      {"about the centre, both signs", {{10, "1e14"}}, {5}, {{K::NeedsExponent, 0, 'Y', "-1.15E15", ""}}},
      {"a shift that needs one", {{8, "1e16"}}, {22}, {{K::NeedsExponent, 0, 'X', "1E16", ""}}},
      {"a shift while the shift is off", {{8, "1e16"}}, {}, {}},
      {"a row offset that needs one", {{7, "-2e15"}}, {21}, {{K::NeedsExponent, 0, 'Y', "-2E15", ""}}},
      {"a feed beyond its format", {{4, "1e15"}}, {}, {{K::NeedsExponent, 4, 0, "1E15", ""}}},
      {"a safety level beyond its format", {{11, "1e16"}}, {}, {{K::NeedsExponent, 11, 0, "1E16", ""}}},
      // Beyond the whole numbers the formats can scale: not written at all.
      {"a work area beyond the formats", {{9, "1e300"}}, {}, {{K::NeedsExponent, 0, 'X', "3.6E301", ""}}},
      {"a pitch that is no number", {{9, ""}}, {}, {{K::NotANumber, 9, 0, "", ""}}},
      {"a time factor that is no number", {{24, "1.2.3"}}, {}, {{K::NotANumber, 24, 0, "1.2.3", ""}}},
      {"a dwell that is no number, dwell on", {{20, "."}}, {24}, {{K::NotANumber, 20, 0, ".", ""}}},
      {"the same with the dwell off", {{20, "."}}, {}, {}},
      // The home X is not written by these sections, so the run never reads it.
      {"a home X that is no number and not written", {{14, "x"}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ParameterSet p = DefaultParameters();
    for (const auto& [edit, text] : c.Edits) p.Edits[edit] = text;
    for (int box : c.Boxes) {
      if (box <= 5) p.Boxes[1] = false;
      p.Boxes[box] = true;
    }
    EXPECT_EQ(Check(p), c.Found);
  }
}

TEST(CheckJobTest, AHomePositionIsCheckedWhereTheSectionsWriteIt) {
  ParameterSet p = DefaultParameters();
  p.Edits[14] = "1.2.3";
  p.Edits[16] = "1e16";
  p.Edits[10] = "1e14";
  // The work area's ends where they are written: 23 rows of 1e14 end at 2.3E15.
  const char* home = "{format\r\n[ext]nc\r\n}\r\n{header\r\nG0 X[XH] Z[zmax] Y[ymax]\r\n}\r\n";
  EXPECT_EQ(Check(p, home), (std::vector<JobFinding>{{FindingKind::NotANumber, 14, 0, "1.2.3", ""},
                                                     {FindingKind::NeedsExponent, 16, 0, "1E16", ""},
                                                     {FindingKind::NeedsExponent, 0, 'Y', "2.3E15", ""}}));
}

TEST(DescribeFindingTest, FillsTheFieldTheValueAndTheLimitIn) {
  const FindingTexts texts{"%1: '%2' is no number", "%1: %2 <= 0", "%1: %2 >= %3", "%1: %2 has an exponent"};
  const auto name = [](const JobFinding& f) { return f.Edit == 0 ? std::string(1, f.Axis) : "field " + std::to_string(f.Edit); };
  EXPECT_EQ(DescribeFinding({FindingKind::NotANumber, 9, 0, "", ""}, texts, name), "field 9: '' is no number");
  EXPECT_EQ(DescribeFinding({FindingKind::DepthNotBelowSafety, 13, 0, "3", "2"}, texts, name), "field 13: 3 >= 2");
  EXPECT_EQ(DescribeFinding({FindingKind::NeedsExponent, 0, 'Y', "1E16", ""}, texts, name), "Y: 1E16 has an exponent");
}

}  // namespace
}  // namespace pelk
