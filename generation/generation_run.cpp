#include "generation/generation_run.h"

#include <istream>
#include <memory>
#include <optional>

#include "bitmap/bitmap_reader.h"
#include "generation/fast_row_scanner.h"
#include "generation/formatting_threads.h"
#include "generation/grey_depth.h"
#include "generation/listener_thread.h"
#include "generation/move_writer.h"
#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "generation/run_context.h"
#include "generation/run_estimate.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/helper_threads.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/text_encoding.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool GenerateProgram(RunContext& run, const RunCallbacks& callbacks, ScanPath path) {
  run.Timing = PrepareTimeModel(run.Params, run.Options);
  RunState& scan = run.Scan;
  const TemplateScope templates = run.Templates();
  const std::string& picturePath = run.PicturePath;
  std::optional<ReadOnlyFile> picture(std::in_place, picturePath);
  ReadOnlyFileBuffer bitmapBuffer(*picture);
  std::istream bitmap(&bitmapBuffer);

  std::unique_ptr<AtomicFile> output;
  try {
    // Not flushed: waiting for the disk costs more than writing (2.4 times the time of a
    // 500 MB program), and a program cut short by a power cut is made again.
    output = std::make_unique<AtomicFile>(run.OutputPath, FileFlush::Cache);
  } catch (const InOutError& e) {
    picture.reset();
    if (callbacks.AccessBlocked) callbacks.AccessBlocked(Texts.MsgAccessBlocked, e.what());
    return false;
  }

  scan.PitchX = static_cast<double>(ParseNumber(run.Params.PitchXText));
  scan.PitchY = static_cast<double>(ParseNumber(run.Params.PitchYText));
  scan.RowIndex = 0;
  scan.TotalTime = 0;
  scan.Flags.StrokeInRun = false;
  scan.Flags.DwellOn = run.Options.DwellOn;
  scan.ScanLeftToRight = run.Options.ScanMode != ScanDirection::RightToLeft;
  scan.Row.fill(0);
  // The listener hears of this run's moves only, however the run ends.
  struct ListenerOfTheRun {
    ListenerOfTheRun(RunState& state, MoveListener* listener) : state_(state) { state_.Listener = listener; }
    ~ListenerOfTheRun() { state_.Listener = nullptr; }
    RunState& state_;
  } listening(scan, callbacks.Moves);
  if (callbacks.Moves) callbacks.Moves->Begin(run.Timing);

  const std::string pictureName = Cp1250FromUtf8(FileNameOf(picturePath));
  scan.Header = ReadBitmapHeader(bitmap, pictureName);
  if (scan.Header.BitCount != 1 && callbacks.Warning) callbacks.Warning(Texts.MsgNotOneBit);
  if (scan.Header.Width > MaxPictureWidth) {
    throw RefusedFileError(FormatText(Texts.MsgTooWideToMachine, {pictureName, std::to_string(scan.Header.Width)}));
  }
  run.PictureWidth = scan.Header.Width;
  run.PictureHeight = scan.Header.Height;

  SetZeroPoint(run);
  run.Variables.Set(Slot::Pname, UpperCase(run.Params.ProgramNameText));
  // Depth from the grey: the dots and their depths are known before the header, whose
  // [zmin] is the deepest of them; [zd] is each dot's own in the moving section only.
  std::optional<GreyDepthPlan> plan;
  std::optional<FieldDepthAfterwards> fieldDepth;
  if (run.DotDepths.Mode == DotDepth::Grey) {
    plan.emplace(*picture, scan.Header, pictureName, ParseNumber(run.Params.DepthZText), run.DotDepths,
                 run.Options.MachineWhite);
    plan->PrepareCycles(run.Timing);
    if (const GreyDepthPlan::Level* deepest = plan->Deepest()) run.Variables.Set(Slot::Zmin, deepest->Text);
    fieldDepth.emplace(run);
  }

  ProgramText text;
  text.Text.reserve(ProgramText::DrainSize + 65536);
  text.File = output.get();
  WriteHeaderSection(templates, text.Text);
  if (!run.Options.ShiftOn) run.Params.ShiftText = "0";

  const std::int64_t totalRows = scan.Header.Height;
  // The offset of the repeated pass: the same text for the whole run, read at its first use.
  std::optional<long double> rowRepeatOffset;
  // Both passes of a row, then the next row.
  const auto scanRows = [&](auto&& nextRow, auto&& scanRow) {
    while (nextRow()) {
      scan.RowRepeatOffset = 0;
      scanRow();
      if (run.Options.ScanMode == ScanDirection::Alternating) scan.ScanLeftToRight = !scan.ScanLeftToRight;
      if (run.Options.RowRepeatOn) {
        if (!rowRepeatOffset) rowRepeatOffset = ParseNumber(run.Params.RowRepeatText);
        scan.RowRepeatOffset = *rowRepeatOffset;
        scanRow();
      }
      ++scan.RowIndex;
      if (callbacks.Progress) callbacks.Progress(scan.RowIndex, totalRows);
    }
  };
  if (plan) {
    // Each dot's depth changes a text that the fast path's prepared plans hold as a
    // constant: both paths write these dots one by one through the moving section.
    if (!(run.Order && run.Order->WriteDots(run, *plan, text, callbacks))) {
      scanRows([&] { return scan.RowIndex < totalRows; }, [&] { ScanGreyRow(run, *plan, text); });
    }
    fieldDepth.reset();
  } else if (run.Order && run.Order->WriteMoves(run, *picture, pictureName, text, callbacks)) {
    // Written in another order, as asked.
  } else if (path == ScanPath::Fast) {
    text.Drain();
    // The program file is written behind the scan, and the rows' stretches are found
    // ahead of it; the writer is gone before the file.
    MoveWriter writer(
        templates, run.Options.DwellOn, run.PictureWidth, [&](std::string_view bytes) { output->Write(bytes); }, true);
    // The moves are told, a pass at a time, to the run's estimate and to the listener,
    // both from one thread beside the scan, whose batches keep a share of the writer's X
    // values: from two processors on when the run has a listener, from four for the
    // estimate alone, which costs the scan less than a hand-over where the threads take
    // turns. One thread for both copies each pass into one batch, not two.
    const auto beside = [&run](unsigned processors) {
      return run.ListenBeside == BesideThreads::Always ||
             (run.ListenBeside == BesideThreads::AsProcessorsAllow && UsableProcessors() >= processors);
    };
    RunEstimate estimate(run.Timing, scan.TotalTime);
    MoveListeners heard{&estimate};
    if (scan.Listener) heard.Add(*scan.Listener);
    ListenerThread told(heard, beside(scan.Listener ? 2 : 4));
    FastRowScanner scanner(run, writer, told);
    // The Y texts of the rows are made by the reading threads too; the repeated pass's
    // only when its offset is a number. The offset read here is the one the passes use:
    // one that is no number is read again, and refused, at the first repeated pass.
    if (run.Options.RowRepeatOn) {
      try {
        rowRepeatOffset = ParseNumber(run.Params.RowRepeatText);
      } catch (const std::exception&) {
      }
    }
    RowYMaker ys;
    ys.Passes = run.Options.RowRepeatOn ? 2 : 1;
    ys.Make = [&scan, format = run.Format.SlotFormats[Slot::Ya], repeatOffset = rowRepeatOffset](std::int64_t row,
                                                                                                 ShownValue* passes) {
      passes[0] = MakeShownValue(PassY(scan, row, 0), format);
      if (repeatOffset) passes[1] = MakeShownValue(PassY(scan, row, *repeatOffset), format);
    };
    RowStretchReader rows(*picture, scan.Header, pictureName, MachinedBitsOf(scan.Header, run.Options.MachineWhite),
                          run.Reading, std::move(ys));
    const StretchColumn* stretches = nullptr;
    std::size_t count = 0;
    int pass = 0;
    // The text of the moves is made on threads of their own when the processors allow.
    writer.FormatOnThreads(run.Text,
                           FormattingThreadsFor(run.Text.Threads, static_cast<std::uint64_t>(scan.Header.RowStride) *
                                                                      static_cast<std::uint64_t>(totalRows)));
    try {
      scanRows(
          [&] {
            pass = 0;
            return rows.NextRow(stretches, count);
          },
          [&] { scanner.ScanStretches(stretches, count, rows.RowYs() + pass++); });
    } catch (...) {
      // A failure of the text of the moves before, made on the formatting threads, comes
      // before this one.
      writer.FinishFormatting();
      throw;
    }
    writer.Flush();
    writer.StoreVariables();
    told.Finish();
    scan.TotalTime = estimate.Total();
  } else {
    BitmapRowReader rows(bitmap, scan.Header, pictureName);
    scanRows([&] { return rows.ReadNextRow(scan.Row) > 0; }, [&] { ScanRow(run, text); });
  }

  WriteProgramEndSection(templates, text.Text, scan.Flags);
  text.Drain();
  picture.reset();
  output->Commit();
  return true;
}

}  // namespace pelk
