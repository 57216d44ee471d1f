#include "bench/bench_job.h"

#include <random>

#include "generation/job_setup.h"
#include "generation/raster_scan.h"
#include "generation/time_estimate.h"
#include "model/job_model.h"
#include "model/language_texts.h"
#include "model/number_text.h"
#include "model/parameter_set.h"
#include "model/picture_state.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {

const std::string_view BenchPostProcessor =
    "{format\r\n[ext]nc\r\n[seq]N|1|1|\r\n[xy]x0|d3|\r\n[z]x0|d3|\r\n[f]x0|d0|\r\n}\r\n"
    "{header\r\n%\r\n([pname])\r\n[n] G21 G90 G17\r\n[n] T[tnum] M6\r\n[n] S[sp] M0[m34]\r\n[n] M0[m78]\r\n"
    "[n] G0 Z[za]\r\n}\r\n"
    "{moving\r\nifym\r\n[n] G0 Y[ya]\r\n[n] G0 X[xa]\r\n[n] G1 Z[zd] F[fz]\r\nifzt\r\n[n] G4 P[zt]\r\nendzt\r\n"
    "ifsl\r\n[n] G1 X[sl] F[f]\r\nendsl\r\n[n] G0 Z[za]\r\n}\r\n"
    "{pgmend\r\n[n] G0 Z[zh]\r\n[n] G0 X[xh] Y[yh]\r\n[n] M5\r\n[n] M9\r\n[n] M30\r\n%\r\n}\r\n";

void PrepareBenchJob(const BenchJobOptions& options) {
  Variables = {};
  Params = {};
  Options = {};
  Picture = {};
  Run = {};
  Sections = {};
  Format = {};
  Texts = DefaultLanguageTexts();

  LoadPostProcessorText(BenchPostProcessor, "iso-numbered.pkp");
  ReadFormatSection();
  SetOutputFor("bench", Format.OutputExtension);

  ParameterSet parameters = DefaultParameters();
  parameters.Edits[9] = parameters.Edits[10] = options.Pitch;
  for (int box = 1; box <= 5; ++box) parameters.Boxes[box] = box == options.ZeroPoint;
  parameters.Boxes[11] = options.Join;
  parameters.Boxes[12] = !options.Join;
  parameters.Boxes[24] = options.Dwell;
  CopyParametersToJob(parameters);
  PrepareTimeModel();

  // What GenerateProgram sets before the first row.
  Run.PitchX = static_cast<double>(ParseNumber(Params.PitchXText));
  Run.PitchY = static_cast<double>(ParseNumber(Params.PitchYText));
  Run.Flags.DwellOn = Options.DwellOn;
  Run.ScanLeftToRight = true;
  Run.Header.Width = options.Width;
  Run.Header.Height = options.Height;
  Run.Header.BitCount = 1;
  Run.Header.IndexOneDark = true;  // a bit of 1 is black, and black is machined
  Picture.PictureWidth = options.Width;
  Picture.PictureHeight = options.Height;
  SetZeroPoint();
  Params.ShiftText = "0";
}

RowBuffer RandomRow(std::int32_t width, double density, std::uint64_t seed) {
  RowBuffer row{};
  std::mt19937_64 generator(seed);
  std::bernoulli_distribution machined(density);
  for (std::int32_t x = 0; x < width; ++x) {
    if (machined(generator)) row[static_cast<std::size_t>(x) >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  return row;
}

}  // namespace pelk
