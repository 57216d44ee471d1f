#include "generation/generation_run.h"

#include <cerrno>
#include <fstream>
#include <memory>
#include <optional>

#include "bitmap/bitmap_reader.h"
#include "generation/move_writer.h"
#include "generation/raster_scan.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "model/text_encoding.h"
#include "postprocessor/template_expansion.h"

namespace pelk {

std::string OutputPath;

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
  std::ifstream bitmap;
  std::unique_ptr<char[]> bitmapBuffer(new char[1 << 16]);
  bitmap.rdbuf()->pubsetbuf(bitmapBuffer.get(), 1 << 16);
  bitmap.open(picturePath, std::ios::binary | std::ios::in);
  if (!bitmap) throw InOutError(InOutMessage("Cannot open file", picturePath, errno));

  std::unique_ptr<AtomicFile> output;
  try {
    output = std::make_unique<AtomicFile>(OutputPath);
  } catch (const InOutError& e) {
    bitmap.close();
    if (callbacks.AccessBlocked) callbacks.AccessBlocked(Texts.MsgAccessBlocked, e.what());
    return false;
  }

  Run.PitchX = static_cast<double>(ParseNumber(Params.PitchXText));
  Run.PitchY = static_cast<double>(ParseNumber(Params.PitchYText));
  Run.RowIndex = 0;
  Run.TotalTime = 0;
  Run.Flags.StrokeInRun = false;
  Run.Flags.DwellOn = Options.DwellOn;
  Run.ScanLeftToRight = Options.ScanMode != 3;
  Run.Row.fill(0);

  const std::string pictureName = Cp1250FromUtf8(FileNameOf(picturePath));
  Run.Header = ReadBitmapHeader(bitmap, pictureName);
  if (Run.Header.BitCount != 1 && callbacks.Warning) callbacks.Warning(Texts.MsgNotOneBit);
  if (Run.Header.Width > MaxPictureWidth) {
    throw RefusedFileError("'" + pictureName + "' is " + std::to_string(Run.Header.Width) +
                           " pixels wide; at most 65535 pixels can be machined");
  }
  Picture.PictureWidth = Run.Header.Width;
  Picture.PictureHeight = Run.Header.Height;

  SetZeroPoint();
  Variables.Set(Slot::Pname, UpperCase(Params.ProgramNameText));

  ProgramText text;
  text.Text.reserve(ProgramText::DrainSize + 65536);
  text.File = output.get();
  WriteHeaderSection(text.Text);
  if (!Options.ShiftOn) Params.ShiftText = "0";

  BitmapRowReader rows(bitmap, Run.Header, pictureName);
  const std::int64_t totalRows = Run.Header.Height;
  std::optional<MoveWriter> writer;
  std::optional<FastRowScanner> scanner;
  if (path == ScanPath::Fast) {
    text.Drain();
    // The program file is written behind the scan; the writer is gone before the file.
    writer.emplace(Options.DwellOn, Picture.PictureWidth, [&](std::string_view bytes) { output->Write(bytes); },
                   true);
    scanner.emplace(*writer);
  }
  const auto scanRow = [&] {
    if (scanner) scanner->ScanRow(); else ScanRow(text);
  };
  // The offset of the repeated pass: the same text for the whole run, read at its first use.
  std::optional<long double> rowRepeatOffset;
  while (rows.ReadNextRow(Run.Row) > 0) {
    Run.RowRepeatOffset = 0;
    scanRow();
    if (Options.ScanMode == 2) Run.ScanLeftToRight = !Run.ScanLeftToRight;
    if (Options.RowRepeatOn) {
      if (!rowRepeatOffset) rowRepeatOffset = ParseNumber(Params.RowRepeatText);
      Run.RowRepeatOffset = *rowRepeatOffset;
      scanRow();
    }
    ++Run.RowIndex;
    if (callbacks.Progress) callbacks.Progress(Run.RowIndex, totalRows);
  }
  if (writer) {
    writer->Flush();
    writer->StoreVariables();
  }

  WriteProgramEndSection(text.Text, Run.Flags);
  text.Drain();
  bitmap.close();
  output->Commit();
  return true;
}

}  // namespace pelk
