#include "generation/generation_run.h"

#include <istream>
#include <memory>
#include <optional>

#include "bitmap/bitmap_reader.h"
#include "generation/fast_row_scanner.h"
#include "generation/formatting_threads.h"
#include "generation/listener_thread.h"
#include "generation/move_writer.h"
#include "generation/grey_depth.h"
#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "generation/run_estimate.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/helper_threads.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "model/text_encoding.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

std::string OutputPath;
RowStretchOptions StretchOptions;
BesideThreads ListenBeside = BesideThreads::AsProcessorsAllow;
OrderWriter OtherOrder = nullptr;
DotOrderWriter OtherDotOrder = nullptr;

namespace {

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

bool GenerateProgram(const RunCallbacks& callbacks) { return GenerateProgram(callbacks, ScanPath::Fast); }

bool GenerateProgram(const RunCallbacks& callbacks, ScanPath path) {
  const std::string& picturePath = Picture.PicturePath;
  std::optional<ReadOnlyFile> picture(std::in_place, picturePath);
  ReadOnlyFileBuffer bitmapBuffer(*picture);
  std::istream bitmap(&bitmapBuffer);

  std::unique_ptr<AtomicFile> output;
  try {
    // Not flushed: waiting for the disk costs more than writing (2.4 times the time of a
    // 500 MB program), and a program cut short by a power cut is made again.
    output = std::make_unique<AtomicFile>(OutputPath, FileFlush::Cache);
  } catch (const InOutError& e) {
    picture.reset();
    if (callbacks.AccessBlocked) callbacks.AccessBlocked(Texts.MsgAccessBlocked, e.what());
    return false;
  }

  Run.PitchX = static_cast<double>(ParseNumber(Params.PitchXText));
  Run.PitchY = static_cast<double>(ParseNumber(Params.PitchYText));
  Run.RowIndex = 0;
  Run.TotalTime = 0;
  Run.Flags.StrokeInRun = false;
  Run.Flags.DwellOn = Options.DwellOn;
  Run.ScanLeftToRight = Options.ScanMode != ScanDirection::RightToLeft;
  Run.Row.fill(0);
  // The listener hears of this run's moves only, however the run ends.
  struct ListenerOfTheRun {
    explicit ListenerOfTheRun(MoveListener* listener) { Run.Listener = listener; }
    ~ListenerOfTheRun() { Run.Listener = nullptr; }
  } listening(callbacks.Moves);

  const std::string pictureName = Cp1250FromUtf8(FileNameOf(picturePath));
  Run.Header = ReadBitmapHeader(bitmap, pictureName);
  if (Run.Header.BitCount != 1 && callbacks.Warning) callbacks.Warning(Texts.MsgNotOneBit);
  if (Run.Header.Width > MaxPictureWidth) {
    throw RefusedFileError(FormatText(Texts.MsgTooWideToMachine, {pictureName, std::to_string(Run.Header.Width)}));
  }
  Picture.PictureWidth = Run.Header.Width;
  Picture.PictureHeight = Run.Header.Height;

  SetZeroPoint();
  Variables.Set(Slot::Pname, UpperCase(Params.ProgramNameText));
  // Depth from the grey: the dots and their depths are known before the header, whose
  // [zmin] is the deepest of them; [zd] is each dot's own in the moving section only.
  std::optional<GreyDepthPlan> plan;
  std::optional<FieldDepthAfterwards> fieldDepth;
  if (DotDepths.Mode == DotDepth::Grey) {
    plan.emplace(*picture, Run.Header, pictureName, ParseNumber(Params.DepthZText));
    plan->PrepareCycles();
    if (const GreyDepthPlan::Level* deepest = plan->Deepest()) Variables.Set(Slot::Zmin, deepest->Text);
    fieldDepth.emplace();
  }

  ProgramText text;
  text.Text.reserve(ProgramText::DrainSize + 65536);
  text.File = output.get();
  WriteHeaderSection(text.Text);
  if (!Options.ShiftOn) Params.ShiftText = "0";

  const std::int64_t totalRows = Run.Header.Height;
  // The offset of the repeated pass: the same text for the whole run, read at its first use.
  std::optional<long double> rowRepeatOffset;
  // Both passes of a row, then the next row.
  const auto scanRows = [&](auto&& nextRow, auto&& scanRow) {
    while (nextRow()) {
      Run.RowRepeatOffset = 0;
      scanRow();
      if (Options.ScanMode == ScanDirection::Alternating) Run.ScanLeftToRight = !Run.ScanLeftToRight;
      if (Options.RowRepeatOn) {
        if (!rowRepeatOffset) rowRepeatOffset = ParseNumber(Params.RowRepeatText);
        Run.RowRepeatOffset = *rowRepeatOffset;
        scanRow();
      }
      ++Run.RowIndex;
      if (callbacks.Progress) callbacks.Progress(Run.RowIndex, totalRows);
    }
  };
  if (plan) {
    // Each dot's depth changes a text that the fast path's prepared plans hold as a
    // constant: both paths write these dots one by one through the moving section.
    if (!(OtherDotOrder && OtherDotOrder(*plan, text, callbacks))) {
      scanRows([&] { return Run.RowIndex < totalRows; }, [&] { ScanGreyRow(*plan, text); });
    }
    fieldDepth.reset();
  } else if (OtherOrder && OtherOrder(*picture, pictureName, text, callbacks)) {
    // Written in another order, as asked.
  } else if (path == ScanPath::Fast) {
    text.Drain();
    // The program file is written behind the scan, and the rows' stretches are found
    // ahead of it; the writer is gone before the file.
    MoveWriter writer(Options.DwellOn, Picture.PictureWidth, [&](std::string_view bytes) { output->Write(bytes); },
                      true);
    // The moves are told, a pass at a time, to the run's estimate and to the listener,
    // both from one thread beside the scan, whose batches keep a share of the writer's X
    // values: from two processors on when the run has a listener, from four for the
    // estimate alone, which costs the scan less than a hand-over where the threads take
    // turns. One thread for both copies each pass into one batch, not two.
    const auto beside = [](unsigned processors) {
      return ListenBeside == BesideThreads::Always ||
             (ListenBeside == BesideThreads::AsProcessorsAllow && UsableProcessors() >= processors);
    };
    RunEstimate estimate(Run.TotalTime);
    MoveListeners heard{&estimate};
    if (Run.Listener) heard.Add(*Run.Listener);
    ListenerThread told(heard, beside(Run.Listener ? 2 : 4));
    FastRowScanner scanner(writer, told);
    // The Y texts of the rows are made by the reading threads too; the repeated pass's
    // only when its offset is a number. The offset read here is the one the passes use:
    // one that is no number is read again, and refused, at the first repeated pass.
    if (Options.RowRepeatOn) {
      try {
        rowRepeatOffset = ParseNumber(Params.RowRepeatText);
      } catch (const std::exception&) {
      }
    }
    RowYMaker ys;
    ys.Passes = Options.RowRepeatOn ? 2 : 1;
    ys.Make = [format = Format.SlotFormats[Slot::Ya], repeatOffset = rowRepeatOffset](std::int64_t row,
                                                                                      ShownValue* passes) {
      passes[0] = MakeShownValue(PassY(row, 0), format);
      if (repeatOffset) passes[1] = MakeShownValue(PassY(row, *repeatOffset), format);
    };
    RowStretchReader rows(*picture, Run.Header, pictureName, MachinedBitsOf(Run.Header, Options.MachineWhite),
                          StretchOptions, std::move(ys));
    const StretchColumn* stretches = nullptr;
    std::size_t count = 0;
    int pass = 0;
    // The text of the moves is made on threads of their own when the processors allow.
    writer.FormatOnThreads(FormattingThreadsFor(
        Formatting.Threads, static_cast<std::uint64_t>(Run.Header.RowStride) * static_cast<std::uint64_t>(totalRows)));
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
    Run.TotalTime = estimate.Total();
  } else {
    BitmapRowReader rows(bitmap, Run.Header, pictureName);
    scanRows([&] { return rows.ReadNextRow(Run.Row) > 0; }, [&] { ScanRow(text); });
  }

  WriteProgramEndSection(text.Text, Run.Flags);
  text.Drain();
  picture.reset();
  output->Commit();
  return true;
}

}  // namespace pelk
