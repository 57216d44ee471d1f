// pelk-gen: the batch program. Generates one machine program from a picture, a
// post-processor and a settings file, without any window.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#include <shellapi.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/batch_texts.h"
#include "app/command_line.h"
#include "app/console_output.h"
#include "app/version.h"
#include "bitmap/bitmap_reader.h"
#include "generation/grey_depth.h"
#include "generation/job_checks.h"
#include "generation/raster_scan.h"
#include "halftone/grey_raster.h"
#include "halftone/raster_conversion.h"
#include "job/job.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "model/text_encoding.h"
#include "moves/time_estimate.h"
#include "order/ordered_run.h"
#include "picture/picture_source.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "settings/language_file.h"
#include "settings/settings_record.h"
#include "toolpath/move_list_file.h"
#include "toolpath/toolpath_moves.h"
#include "toolpath/toolpath_raster.h"
#include "travel/travel_time.h"

namespace pelk {
namespace {

// Messages are Windows-1250 texts; the terminal speaks UTF-8.
void PrintError(const std::string& text) { std::cerr << "pelk-gen: " << Utf8FromCp1250(text) << std::endl; }

// The picture's path without ".bmp" or, for a converted picture, the ending of another
// picture format's name.
std::string WithoutPictureEnding(const std::string& path, bool converted) {
  const std::string name = AsciiLowerCase(FileNameOf(path));
  for (const char* ending : {".bmp", ".png", ".jpg", ".jpeg", ".gif", ".tif", ".tiff", ".webp", ".pbm", ".pgm",
                             ".ppm", ".pnm", ".pam", ".tga"}) {
    const std::string_view end(ending);
    if (!converted && end != ".bmp") break;
    if (name.size() > end.size() && std::string_view(name).substr(name.size() - end.size()) == end) {
      return path.substr(0, path.size() - end.size());
    }
  }
  return path;
}

void PrintWarning(const std::string& text) { std::cerr << "pelk-gen: " << Say(batch::Warning) << text << std::endl; }

// Shows "rows done of all rows" on a terminal, at most ten times a second; in the steps of
// a run in the shortest order, the step and its share done.
class ProgressLine {
 public:
  ProgressLine() : enabled_(isatty(fileno(stderr))) {}
  void Show(std::int64_t done, std::int64_t total) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (done != total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    std::string line;
    if (step_ == nullptr) {
      line = Say(batch::Row, {std::to_string(done), std::to_string(total)});
    } else {
      const int percent = total > 0 ? static_cast<int>(100 * static_cast<double>(done) / static_cast<double>(total)) : 100;
      line = Say(*step_) + ": " + std::to_string(percent) + "%";
    }
    // Blanks over what a longer line before left, so no ANSI sequence is needed.
    std::cerr << '\r' << line;
    if (line.size() < length_) std::cerr << std::string(length_ - line.size(), ' ') << '\r' << line;
    std::cerr << std::flush;
    length_ = std::max(length_, line.size());
    shown_ = true;
  }
  void Step(RunStep step) {
    step_ = step == RunStep::Gathering ? &batch::GatheringStep
            : step == RunStep::Ordering ? &batch::OrderingStep
                                        : &batch::WritingStep;
    last_ = {};
  }
  void End() {
#if defined(_WIN32)
    // Blanks over the line: a console takes no ANSI sequence unless its mode is changed.
    if (shown_) std::cerr << '\r' << std::string(length_, ' ') << '\r' << std::flush;
#else
    if (shown_) std::cerr << "\r\033[K" << std::flush;
#endif
    shown_ = false;
  }
  ~ProgressLine() { End(); }

 private:
  bool enabled_;
  bool shown_ = false;
  const BatchText* step_ = nullptr;
  std::size_t length_ = 0;
  std::chrono::steady_clock::time_point last_{};
};

struct PreparedRaster {
  bool Converted = false;
  std::vector<RemovedWhenInterrupted> Kept;  // the raster and its folder, for an interruption
  std::unique_ptr<RasterFolder> Folder;  // holds a raster that was not asked to be kept
};

// Makes the raster that the job machines when the picture is to be converted, and points
// the job at it; a one-bit BMP without a size keeps the existing reader.
PreparedRaster PrepareRaster(const BatchOptions& options, Job& job, ProgressLine& progress) {
  const ParameterSet& parameters = job.Parameters;
  const std::string& path = options.PicturePath;
  const std::string name = FileNameOf(path);
  const auto open = [&] { return OpenPictureSource(path); };
  const bool sized = options.WidthMm || options.HeightMm;
  DotDepthOptions& depths = job.DotDepths;
  depths = {};
  depths.Mode = options.GreyDepth ? DotDepth::Grey : DotDepth::Field;
  depths.MinDepth = options.MinDepth;
  depths.ToolAngle = options.ToolAngle;
  if (!sized && IsOneBitBmpFile(path)) {
    if (options.Halftone || options.Threshold || options.Cell || options.ScreenAngle) {
      PrintWarning(Say(batch::OneBitKeepsPixels, {name}));
    }
    if (!options.SaveRasterPath.empty()) WriteOneBitRaster(options.SaveRasterPath, path, Cp1250FromUtf8(name));
    return {};
  }
  RasterChoice choice;
  choice.Method = HalftoneMethodNamed(options.Halftone.value_or("threshold")).value_or(HalftoneMethod::Threshold);
  if (options.Threshold == "auto") {
    choice.AutoLevel = true;
  } else if (options.Threshold) {
    choice.Level = ThresholdLevelOf(*options.Threshold).value_or(DefaultThresholdLevel);
  }
  if (options.Threshold && choice.Method != HalftoneMethod::Threshold) {
    PrintWarning(Say(batch::ThresholdOnlyThreshold));
  }
  if (options.Cell) choice.Screen.Cell = *options.Cell;
  if (options.ScreenAngle) choice.Screen.Angle = *options.ScreenAngle;
  if ((options.Cell || options.ScreenAngle) && choice.Method != HalftoneMethod::Clustered) {
    PrintWarning("--cell and --screen-angle apply to --halftone clustered only");
  }
  if (sized) {
    // Opened for its size alone: the conversion opens it again.
    const std::unique_ptr<PictureSource> picture = open();
    try {
      const RasterSize size =
          RasterSizeFor(picture->Width(), picture->Height(), options.WidthMm, options.HeightMm,
                        ParseNumber(parameters[Field::PitchX]), ParseNumber(parameters[Field::PitchY]));
      choice.Width = size.Width;
      choice.Height = size.Height;
    } catch (const std::invalid_argument& e) {
      if (Messages == BatchMessages::C) throw RefusedFileError("'" + Cp1250FromUtf8(name) + "': " + e.what());
      // Said as the conversion window says it: too many columns names the limit.
      const long double pitchX = ParseNumber(parameters[Field::PitchX]);
      const long double columns =
          std::round(options.WidthMm ? *options.WidthMm / pitchX
                                     : *options.HeightMm * picture->Width() / picture->Height() / pitchX);
      throw RefusedFileError("'" + Cp1250FromUtf8(name) + "': " +
                             (std::isfinite(columns) && columns > MaxPictureWidth
                                  ? FormatText(Texts.ConversionTooManyColumns,
                                               {FormatGeneral(columns), std::to_string(MaxPictureWidth)})
                                  : Texts.ConversionSizeUnusable));
    }
  }
  PreparedRaster prepared{true, {}, nullptr};
  std::string rasterPath = options.SaveRasterPath;
  if (rasterPath.empty()) {
    prepared.Folder = std::make_unique<RasterFolder>();
    rasterPath = prepared.Folder->PathOf("raster.bmp");
    // An interrupted run removes them, as the folder's end would.
    prepared.Kept.emplace_back(FolderOf(rasterPath), true);
    prepared.Kept.emplace_back(rasterPath, false);
  }
  const RowProgress shown = [&](std::int64_t done, std::int64_t total) { progress.Show(done, total); };
  if (options.GreyDepth) {
    // The grey of every raster point gives its dot's depth; the raster machined is that of
    // the points of some darkness.
    if (options.Halftone || options.Threshold) PrintWarning("--halftone and --threshold do not apply to --dot-depth grey");
    if (!prepared.Folder) prepared.Folder = std::make_unique<RasterFolder>();
    depths.GreyPath = prepared.Folder->PathOf("grey.pgm");
    const bool white = parameters[Box::MachineWhite] && !parameters[Box::MachineBlack];
    WriteGreyRaster(rasterPath, depths.GreyPath, open, choice, white, Cp1250FromUtf8(name), shown);
  } else {
    WriteConvertedRaster(rasterPath, open, choice, Cp1250FromUtf8(name), shown);
  }
  progress.End();
  job.PicturePath = rasterPath;
  return prepared;
}

// The job the command line asks for: the window's defaults, the settings file and the
// options over them, the post-processor, and the picture, converted first when it is to
// be (`raster` then holds the raster until the run is over). `storedFlags` gets the
// settings file's flag bytes.
Job JobFromCommandLine(const BatchOptions& options, ProgressLine& progress, PreparedRaster& raster,
                       SettingsFlags& storedFlags) {
  Job job;
  job.Parameters = DefaultParameters();
  if (!options.SettingsPath.empty()) {
    const SettingsRecord record = ReadSettingsRecord(options.SettingsPath);
    storedFlags = record.Flags;
    ApplyRecordToParameters(record, job.Parameters);
  }
  ApplyCommandLine(options, job.Parameters);

  // The picture, as opening it in the window names it.
  job.PicturePath = options.PicturePath;
  job.PictureName = Cp1250FromUtf8(FileNameOf(options.PicturePath));

  // A post-processor that is refused is told before any conversion.
  LoadPostProcessor(options.PostProcessorPath, job.PostProcessor);
  raster = PrepareRaster(options, job, progress);

  job.Output =
      options.OutputName.empty() ? WithoutPictureEnding(options.PicturePath, raster.Converted) : options.OutputName;
  job.SingleDots = options.GreyDepth;  // its dots are single points
  job.Order = {options.ShortestOrder ? MoveOrder::Shortest : MoveOrder::Rows, options.OrderBudgetSeconds};
  return job;
}

// Values no controller takes, found before the run: a text that is no number is an error,
// the rest are warnings unless --strict makes them errors. Each is one line naming the
// option that sets the value. False when the run must not go on.
bool ValuesAccepted(const BatchOptions& options, const Job& job, const RunContext& run) {
  // The picture the run machines: a converted picture's raster.
  const ReadOnlyFile file(job.PicturePath);
  ReadOnlyFileBuffer buffer(file);
  std::istream stream(&buffer);
  const BitmapHeaderInfo header = ReadBitmapHeader(stream, Cp1250FromUtf8(FileNameOf(options.PicturePath)));
  // The window's texts, each naming the option instead of the field's label.
  const FindingTexts texts{Texts.MsgNotANumber, Texts.MsgNotAboveZero, Texts.MsgDepthNotBelowSafety,
                           Texts.MsgNeedsExponent};
  const auto nameOf = [](const JobFinding& finding) {
    return finding.Edit == 0 ? std::string(1, finding.Axis) : "--" + OptionOfEdit(finding.Edit);
  };
  // With depth from the grey the checks take the deepest dot's depth.
  const std::optional<long double> deepest =
      DeepestDotDepth(run, job.PicturePath, Cp1250FromUtf8(FileNameOf(options.PicturePath)));
  bool accepted = true;
  for (const JobFinding& finding : CheckJob(run, header.Width, header.Height, deepest)) {
    const bool error = IsError(finding) || options.Strict;
    std::cerr << "pelk-gen: " << (error ? "" : Say(batch::Warning)) << Utf8FromCp1250(DescribeFinding(finding, texts, nameOf))
              << std::endl;
    if (error) accepted = false;
  }
  return accepted;
}

int Main(const std::vector<std::string>& arguments) {
  BatchOptions options;
  try {
    options = ParseCommandLine(arguments);
  } catch (const OptionError& e) {
    // Said in the language asked for, when the language file can be read.
    const LanguageChoice language = LanguageChoiceOf(arguments);
    Messages = language.Messages;
    try {
      if (!language.LanguagePath.empty()) Texts = ReadLanguageFileTexts(language.LanguagePath).Texts;
    } catch (const std::exception&) {
    }
    std::cerr << "pelk-gen: " << e.Said() << std::endl;
    return 2;
  }
  Messages = options.Messages;
  if (options.Help) {
    std::cout << UsageText();
    return 0;
  }
  if (options.Version) {
    std::cout << "pelk-gen " << ProgramVersion << "\n";
    return 0;
  }

  // Only the messages matter here, not the window's captions.
  if (!options.LanguagePath.empty()) Texts = ReadLanguageFileTexts(options.LanguagePath).Texts;

  ProgressLine progress;
  PreparedRaster raster;
  SettingsFlags storedFlags{};  // the settings file's reserved bytes go into the one written
  const Job job = JobFromCommandLine(options, progress, raster, storedFlags);
  RunContext run = PrepareJob(job);
  if (!ValuesAccepted(options, job, run)) return 1;

  bool blocked = false;
  RunCallbacks callbacks;
  callbacks.Warning = [&](const std::string& text) {
    progress.End();
    // The message's lines, without their surrounding blanks, on one line.
    std::string oneLine;
    for (const std::string& line : SplitTextLines(text)) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      oneLine += (oneLine.empty() ? "" : " ") + line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    std::cerr << "pelk-gen: " << Say(batch::Warning) << Utf8FromCp1250(oneLine) << std::endl;
  };
  callbacks.AccessBlocked = [&](const std::string&, const std::string& reason) {
    blocked = true;
    PrintError(reason);
  };
  callbacks.Progress = [&](std::int64_t done, std::int64_t total) { progress.Show(done, total); };
  callbacks.Step = [&](RunStep step) { progress.Step(step); };

  // The moves' list and the preview time the travel when the rapid speeds and
  // accelerations are numbers.
  std::optional<TravelModel> travel;
  try {
    travel = PrepareTravelModel(run.Params);
  } catch (const ConvertError&) {
  }
  MoveListeners listeners;
  std::optional<MoveListFile> moveList;
  if (!options.MovesPath.empty()) {
    listeners.Add(moveList.emplace(options.MovesPath, travel.value_or(TravelModel{}),
                                   static_cast<double>(ParseNumber(run.Params.DepthZText))));
  }
  const bool svg = !options.PreviewPath.empty() && PreviewIsSvg(options.PreviewPath);
  std::optional<SvgMoves> svgMoves;
  std::optional<ToolpathMoves> pngMoves;
  if (svg) listeners.Add(svgMoves.emplace());
  if (!options.PreviewPath.empty() && !svg) listeners.Add(pngMoves.emplace(travel.value_or(TravelModel{})));
  callbacks.Moves = &listeners;
  const RunResult result = RunPreparedJob(job, run, {}, callbacks);
  progress.End();
  if (!result.Written || blocked) return 1;
  if (moveList) moveList->Commit();
  int status = 0;
  if (svgMoves && svgMoves->TooMany()) {
    std::cerr << "pelk-gen: "
              << Say(batch::TooManySvgMoves, {std::to_string(svgMoves->Count()), std::to_string(MostSvgMoves)})
              << std::endl;
    status = 1;
  } else if (svgMoves) {
    AtomicFile file(options.PreviewPath);
    file.Write(SvgDrawing(svgMoves->Moves(), result.Frame));
    file.Commit();
  }
  if (pngMoves) {
    AtomicFile file(options.PreviewPath);
    file.Write(EncodePng(DrawWholeJob(*pngMoves, result.Frame, options.PreviewSize)));
    file.Commit();
  }

  if (!options.WriteSettingsPath.empty()) {
    WriteSettingsRecord(options.WriteSettingsPath, RecordOfParameters(job.Parameters, storedFlags));
  }

  const OrderOutcome& order = result.Order;
  if (order.Asked && !order.Note.empty()) {
    std::cerr << "pelk-gen: " << Say(batch::Warning) << Utf8FromCp1250(order.Note) << std::endl;
  }
  std::cout << Say(batch::ProgramWritten, {result.OutputPath}) << "\n";
  if (order.Reordered) {
    std::cout << Say(batch::ShortestTravel, {FormatDuration(order.OrderTravel), FormatDuration(order.RowsTravel),
                                             std::to_string(order.Moves),
                                             order.CutByTime ? Say(batch::CutByTime) : std::string()})
              << "\n";
  }
  const std::optional<std::string> withTravel =
      result.Travel ? FormatEstimate(result.Travel->WithTravel) : std::nullopt;
  std::cout << Say(batch::TimeWithTravel, {withTravel.value_or(Say(batch::Unknown))}) << "\n";
  const std::optional<std::string> estimate = FormatEstimate(result.Estimate);
  std::cout << Say(batch::Estimate) << "\n" << estimate.value_or(Say(batch::Unknown)) << std::endl;
  return status;
}

}  // namespace
}  // namespace pelk

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // One run, then the process ends: the run's larger buffers come from the heap and stay
  // there when freed, instead of being mapped and unmapped one by one, which costs each
  // thread of the run a flush of its address translations.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  // The arguments as they were typed; inside, paths are UTF-8 as on Linux, and a console
  // is written in UTF-16, in whatever code page it has.
  const std::vector<std::string> arguments = pelk::ProgramArguments(argc, argv);
  pelk::ShowStandardStreamsOnConsole();
  // An interrupted run (Ctrl+C, a kill, the console closed) leaves no temporary file.
  pelk::RemoveTemporaryFilesWhenInterrupted();
  try {
    return pelk::Main(arguments);
  } catch (const std::exception& e) {
    pelk::PrintError(e.what());
    return 1;
  }
}
