#pragma once
// The lines pelk-gen prints of its own: its results, its warnings and the errors of its
// options. They come from the language texts (Hungarian unless --language gives a file),
// or, with --messages c, as the fixed English lines that scripts read.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/language_texts.h"

namespace pelk {

/// One line of pelk-gen's: the language text it is shown from and its fixed English form.
/// %1, %2, ... are put in as FormatText puts them in.
struct BatchText {
  std::string LanguageTexts::*Text;
  const char* C;
};

enum class BatchMessages {
  Texts,  // from the language texts in use
  C,      // the fixed English lines
};

/// Which lines pelk-gen prints (--messages).
extern BatchMessages Messages;

/// The line in UTF-8 with its arguments (UTF-8) put in.
std::string Say(const BatchText& text, std::initializer_list<std::string_view> arguments = {});

/// What an option error puts into its line: a text as it was given, or a line of its own
/// (shown in the same language as the error).
struct OptionArgument {
  OptionArgument(std::string text) : Text(std::move(text)) {}
  OptionArgument(const char* text) : Text(text) {}
  OptionArgument(const BatchText& said) : Said(&said) {}
  std::string Text;
  const BatchText* Said = nullptr;
};

/// An option that cannot be used: what() is the fixed English line; Said() the line as
/// Messages asks for it.
class OptionError : public std::invalid_argument {
 public:
  OptionError(const BatchText& text, std::vector<OptionArgument> arguments);
  std::string Said() const;

 private:
  const BatchText* text_;
  std::vector<OptionArgument> arguments_;
};

namespace batch {
// Results.
inline constexpr BatchText ProgramWritten{&LanguageTexts::GenProgramWritten, "Program written to %1"};
inline constexpr BatchText ShortestTravel{
    &LanguageTexts::GenShortestTravel, "Travel in the shortest order found: %1 instead of %2 row by row (%3 moves%4)"};
inline constexpr BatchText CutByTime{&LanguageTexts::GenCutByTime, "; cut short by the time bound"};
inline constexpr BatchText TimeWithTravel{
    &LanguageTexts::GenTimeWithTravel, "Machining time with the travel between moves (days:hours:minutes:seconds): %1"};
inline constexpr BatchText Estimate{&LanguageTexts::GenEstimate,
                                    "Estimated machining time (days:hours:minutes:seconds):"};
inline constexpr BatchText Unknown{&LanguageTexts::GenUnknown, "unknown"};
inline constexpr BatchText Row{&LanguageTexts::GenRow, "Row %1 of %2"};
// The steps of a run in the shortest order.
inline constexpr BatchText GatheringStep{&LanguageTexts::ProgressGathering, "Gathering the moves"};
inline constexpr BatchText OrderingStep{&LanguageTexts::ProgressOrdering, "Finding the shortest order"};
inline constexpr BatchText WritingStep{&LanguageTexts::ProgressWriting, "Writing the program"};
// Warnings and errors of the run.
inline constexpr BatchText Warning{&LanguageTexts::GenWarning, "warning: "};
inline constexpr BatchText OneBitKeepsPixels{
    &LanguageTexts::GenOneBitKeepsPixels,
    "'%1' is a one-bit BMP and keeps its pixels: --halftone and --threshold apply to it only with --width-mm or "
    "--height-mm"};
inline constexpr BatchText ThresholdOnlyThreshold{&LanguageTexts::GenThresholdOnlyThreshold,
                                                  "--threshold applies to --halftone threshold only"};
inline constexpr BatchText TooManySvgMoves{
    &LanguageTexts::GenTooManySvgMoves,
    "the job has %1 moves, too many for an SVG drawing (at most %2): draw it as a PNG (--preview NAME.png)"};
// The options.
inline constexpr BatchText UnexpectedArgument{&LanguageTexts::OptUnexpectedArgument,
                                              "unexpected argument '%1' (see --help)"};
inline constexpr BatchText UnknownOption{&LanguageTexts::OptUnknown, "unknown option '%1' (see --help)"};
inline constexpr BatchText Missing{&LanguageTexts::OptMissing, "%1 is missing (see --help)"};
inline constexpr BatchText NeedsValue{&LanguageTexts::OptNeedsValue, "%1 needs a value"};
inline constexpr BatchText TakesNoValue{&LanguageTexts::OptTakesNoValue, "%1 takes no value"};
inline constexpr BatchText NotOneOf{&LanguageTexts::OptNotOneOf, "%1: '%2' is not one of %3"};
inline constexpr BatchText NotThreshold{&LanguageTexts::OptNotThreshold, "%1: '%2' is not auto or a level of 0 to 255"};
inline constexpr BatchText NotSize{&LanguageTexts::OptNotSize, "%1: '%2' is not a size above 0"};
inline constexpr BatchText NotPreviewFile{&LanguageTexts::OptNotPreviewFile, "%1: '%2' ends in neither .svg nor .png"};
inline constexpr BatchText NotPreviewSize{&LanguageTexts::OptNotPreviewSize,
                                          "%1: '%2' is not a whole number of pixels from %3 to %4"};
inline constexpr BatchText NotOrder{&LanguageTexts::OptNotOrder, "%1: '%2' is not rows or shortest"};
inline constexpr BatchText NotBudget{&LanguageTexts::OptNotBudget,
                                     "%1: '%2' is not a number of seconds above 0, at most 3600"};
inline constexpr BatchText NotMessages{&LanguageTexts::OptNotMessages, "%1: '%2' is not text or c"};
inline constexpr BatchText Refused{&LanguageTexts::OptRefused, "%1: '%2' is refused: %3"};
inline constexpr BatchText OnlyDigits{&LanguageTexts::OptOnlyDigits, "only digits are allowed"};
inline constexpr BatchText OnlyDecimal{&LanguageTexts::OptOnlyDecimal, "only digits and a decimal point are allowed"};
inline constexpr BatchText OnlySignedDecimal{&LanguageTexts::OptOnlySignedDecimal,
                                             "only digits, signs and a decimal point are allowed"};
inline constexpr BatchText CannotBeEmpty{&LanguageTexts::OptCannotBeEmpty, "%1 cannot be empty"};
inline constexpr BatchText NotMinDepth{&LanguageTexts::OptNotMinDepth, "%1: '%2' is not a depth of 0 or more"};
inline constexpr BatchText NotToolAngle{&LanguageTexts::OptNotToolAngle, "%1: '%2' is not an angle of 1 to 179 degrees"};
inline constexpr BatchText NotCell{&LanguageTexts::OptNotCell, "%1: '%2' is not a whole number of points from %3 to %4"};
inline constexpr BatchText JoinWithGreyDepth{
    &LanguageTexts::OptJoinWithGreyDepth,
    "--join yes cannot be machined with --dot-depth grey: its dots are single points"};
}  // namespace batch

}  // namespace pelk
