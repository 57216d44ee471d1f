/*
 * Feeds argument lists to ParseCommandLine and checks the BatchOptions that come back, or the
 * exact text of the error thrown. The first test goes one step further and lays the parsed edits
 * and boxes over DefaultParameters with ApplyCommandLine, since that is where one option can reach
 * several numbered fields. Each list that is meant to parse names a picture and a post-processor,
 * except the one that asks for help.
 */
#include "app/command_line.h"
#include "testing/thrown_message.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pelk {
namespace {

TEST(CommandLineTest, NamedOptionsOverrideFieldsAndGroups) {
  // Both spellings, "--name value" and "--name=value", are mixed on purpose. The "-0.5" after
  // --depth-z begins with a dash and must still be taken as that option's value.
  const BatchOptions options = ParseCommandLine(
      {"--picture", "a.bmp", "--post-processor=m.pkp", "--pitch", "0.25", "--depth-z", "-0.5", "--zero-point",
       "centre", "--join", "no", "--spindle", "m04", "--dwell", "on", "--free-text-1", "any text (ok)"});
  EXPECT_EQ(options.PicturePath, "a.bmp");
  EXPECT_EQ(options.PostProcessorPath, "m.pkp");
  ParameterSet p = DefaultParameters();
  ApplyCommandLine(options, p);
  // The single --pitch fills both pitch fields, 9 and 10, with the text as typed.
  EXPECT_EQ(p.Edits[9], "0.25");
  EXPECT_EQ(p.Edits[10], "0.25");
  EXPECT_EQ(p.Edits[13], "-0.5");
  EXPECT_EQ(p.Edits[17], "any text (ok)");
  // "centre" is the fifth zero point, so box 5 is set and boxes 1 to 4 must be off: a choice
  // within a group clears the group's other boxes.
  for (int box = 1; box <= 5; ++box) EXPECT_EQ(p.Boxes[box], box == 5) << box;
  // Pairs behave like the zero point group: box 12 on goes with 11 off, and box 14 on with 13 off.
  EXPECT_FALSE(p.Boxes[11]);
  EXPECT_TRUE(p.Boxes[12]);
  EXPECT_TRUE(p.Boxes[14]);
  EXPECT_FALSE(p.Boxes[13]);
  EXPECT_TRUE(p.Boxes[24]);
  EXPECT_FALSE(p.Boxes[21]);  // not given: as before
}

TEST(CommandLineTest, RefusesWhatTheWindowWouldRefuse) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Message;
  };
  const std::vector<std::string> files = {"--picture", "a.bmp", "--post-processor", "m.pkp"};
  // Puts the two required files in front, so that a case fails for its own option and not for a
  // missing file. The case about the missing --post-processor therefore does without it.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), files.begin(), files.end());
    return more;
  };
  for (const Case& c :
       {Case{with({"--tool", "1a"}), "--tool: '1a' is refused: only digits are allowed"},
        Case{with({"--feed-xy", "-5"}), "--feed-xy: '-5' is refused: only digits and a decimal point are allowed"},
        Case{with({"--pitch", ""}), "--pitch cannot be empty"},
        Case{with({"--zero-point", "middle"}),
             "--zero-point: 'middle' is not one of lower-left, lower-right, upper-right, upper-left, centre"},
        Case{with({"--colour", "red"}), "unknown option '--colour' (see --help)"},
        Case{with({"--shift"}), "--shift needs a value"},
        Case{{"--picture", "a.bmp"}, "--post-processor is missing (see --help)"},
        Case{with({"stray"}), "unexpected argument 'stray' (see --help)"},
        Case{with({"--order", "diagonal"}), "--order: 'diagonal' is not rows or shortest"},
        Case{with({"--order-budget", "0"}), "--order-budget: '0' is not a number of seconds above 0, at most 3600"},
        Case{with({"--order-budget", "2s"}), "--order-budget: '2s' is not a number of seconds above 0, at most 3600"},
        Case{with({"--dot-depth", "colour"}), "--dot-depth: 'colour' is not one of field, grey"},
        Case{with({"--min-depth", "-0.1"}), "--min-depth: '-0.1' is not a depth of 0 or more"},
        Case{with({"--tool-angle", "180"}), "--tool-angle: '180' is not an angle of 1 to 179 degrees"},
        Case{with({"--tool-angle", "0.5"}), "--tool-angle: '0.5' is not an angle of 1 to 179 degrees"},
        Case{with({"--dot-depth", "grey", "--join", "yes"}),
             "--join yes cannot be machined with --dot-depth grey: its dots are single points"},
        Case{with({"--cell", "3"}), "--cell: '3' is not a whole number of points from 4 to 32"},
        Case{with({"--screen-angle", "30"}), "--screen-angle: '30' is not one of 0, 45"}}) {
    SCOPED_TRACE(c.Message);
    // The whole message is compared, so rewording one in the parser means changing it here too.
    EXPECT_EQ(ThrownMessage<std::invalid_argument>([&] { ParseCommandLine(c.Arguments); }), c.Message);
  }
}

TEST(CommandLineTest, TheOrderAndItsBudget) {
  const std::vector<std::string> files = {"--picture", "a.bmp", "--post-processor", "m.pkp"};
  const BatchOptions plain = ParseCommandLine(files);
  EXPECT_FALSE(plain.ShortestOrder);
  EXPECT_EQ(plain.OrderBudgetSeconds, 2);
  std::vector<std::string> arguments = files;
  // The capital in "Shortest" checks that the value is matched whatever its case.
  arguments.insert(arguments.end(), {"--order", "Shortest", "--order-budget=0.5"});
  const BatchOptions shortest = ParseCommandLine(arguments);
  EXPECT_TRUE(shortest.ShortestOrder);
  EXPECT_EQ(shortest.OrderBudgetSeconds, 0.5);
}

TEST(CommandLineTest, TheDepthOfTheDotsAndTheScreen) {
  const std::vector<std::string> files = {"--picture", "a.bmp", "--post-processor", "m.pkp"};
  const BatchOptions plain = ParseCommandLine(files);
  EXPECT_FALSE(plain.GreyDepth);
  EXPECT_EQ(plain.MinDepth, 0);
  EXPECT_EQ(plain.ToolAngle, 90);
  // Both are optionals, so this tests that neither was given, not that they are zero.
  EXPECT_FALSE(plain.Cell || plain.ScreenAngle);
  std::vector<std::string> arguments = files;
  // --join no is accepted beside a grey depth, whereas --join yes is refused in the cases above.
  arguments.insert(arguments.end(), {"--dot-depth", "Grey", "--min-depth", "0.05", "--tool-angle=60", "--join", "no",
                                     "--cell", "8", "--screen-angle", "0"});
  const BatchOptions grey = ParseCommandLine(arguments);
  EXPECT_TRUE(grey.GreyDepth);
  // The L suffix matters: MinDepth is a long double, and where that type is wider than double a
  // plain 0.05 would be a different number.
  EXPECT_EQ(grey.MinDepth, 0.05L);
  EXPECT_EQ(grey.ToolAngle, 60);
  EXPECT_EQ(grey.Cell, 8);
  // A given angle of 0 must differ from none given: an empty optional does not equal 0.
  EXPECT_EQ(grey.ScreenAngle, 0);
}

TEST(CommandLineTest, HelpNeedsNoFilesAndListsEveryParameter) {
  EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
  const std::string usage = UsageText();
  for (const char* option : {"--tool", "--pitch-x", "--rapid-z", "--time-factor-z", "--coolant", "--dwell"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pelk
