/*
 * Builds what the benchmarks work on: a run prepared up to its first row, random rows and pictures
 * to scan, and the counts of moves and bytes to report. Rows hold one bit per pixel with the
 * leftmost pixel in the top bit of its byte; RandomRow writes this layout, MovesOfRow reads it and
 * WriteRandomBmp puts it into the file unchanged. Randomness comes from fixed seeds, so repeated
 * runs get the same work.
 */
#include "bench/bench_job.h"

#include <bit>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "bitmap/bmp_writer.h"
#include "generation/raster_scan.h"
#include "job/job.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/parameter_set.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"

namespace pelk {

// PrepareBenchJob parses this text from memory, so preparing the job does not depend on a
// post-processor file on disk.
const std::string_view BenchPostProcessor =
    "{format\r\n[ext]nc\r\n[seq]N|1|1|\r\n[xy]x0|d3|\r\n[z]x0|d3|\r\n[f]x0|d0|\r\n}\r\n"
    "{header\r\n%\r\n([pname])\r\n[n] G21 G90 G17\r\n[n] T[tnum] M6\r\n[n] S[sp] M0[m34]\r\n[n] M0[m78]\r\n"
    "[n] G0 Z[za]\r\n}\r\n"
    "{moving\r\nifym\r\n[n] G0 Y[ya]\r\n[n] G0 X[xa]\r\n[n] G1 Z[zd] F[fz]\r\nifzt\r\n[n] G4 P[zt]\r\nendzt\r\n"
    "ifsl\r\n[n] G1 X[sl] F[f]\r\nendsl\r\n[n] G0 Z[za]\r\n}\r\n"
    "{pgmend\r\n[n] G0 Z[zh]\r\n[n] G0 X[xh] Y[yh]\r\n[n] M5\r\n[n] M9\r\n[n] M30\r\n%\r\n}\r\n";

RunContext PrepareBenchJob(const BenchJobOptions& options) {
  Job job;
  LoadPostProcessorText(BenchPostProcessor, "iso-numbered.pkp", job.PostProcessor);
  job.Output = "bench";
  ParameterSet& parameters = job.Parameters;
  parameters = DefaultParameters();
  parameters[Field::PitchX] = parameters[Field::PitchY] = options.Pitch;
  // Boxes 1 to 5 act as one choice: with ZeroPoint 3 only box 3 is set and the other four are
  // cleared. A number outside 1 to 5 would leave all five clear.
  for (int box = 1; box <= 5; ++box) parameters.Boxes[box] = box == options.ZeroPoint;
  parameters[Box::JoinAdjacent] = options.Join;
  parameters[Box::SinglePoints] = !options.Join;
  parameters[Box::Dwell] = options.Dwell;
  RunContext run = PrepareJob(job);
  run.Timing = PrepareTimeModel(run.Params, run.Options);

  // What GenerateProgram sets before the first row.
  RunState& scan = run.Scan;
  // The pitches are parsed from the texts in the prepared parameters, not from the options, so the
  // scan uses what PrepareJob made of them.
  scan.PitchX = static_cast<double>(ParseNumber(run.Params.PitchXText));
  scan.PitchY = static_cast<double>(ParseNumber(run.Params.PitchYText));
  scan.Flags.DwellOn = run.Options.DwellOn;
  scan.ScanLeftToRight = true;
  scan.Header.Width = options.Width;
  scan.Header.Height = options.Height;
  scan.Header.BitCount = 1;
  scan.Header.IndexOneDark = true;  // a bit of 1 is black, and black is machined
  run.PictureWidth = options.Width;
  run.PictureHeight = options.Height;
  // Comes after the picture's size has been filled in, since the zero point depends on it.
  SetZeroPoint(run);
  run.Params.ShiftText = "0";
  return run;
}

// The width must fit the fixed size of RowBuffer, and the density must lie between 0 and 1, as
// bernoulli_distribution requires. The buffer starts zeroed, so only machined pixels are written.
RowBuffer RandomRow(std::int32_t width, double density, std::uint64_t seed) {
  RowBuffer row{};
  std::mt19937_64 generator(seed);
  std::bernoulli_distribution machined(density);
  for (std::int32_t x = 0; x < width; ++x) {
    // Pixel 10 lies in byte 10 >> 3 = 1, at bit 0x80 >> 2 = 0x20.
    if (machined(generator)) row[static_cast<std::size_t>(x) >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
  }
  return row;
}

std::int64_t MovesOfRow(const RowBuffer& row, std::int32_t width, bool join) {
  std::int64_t moves = 0;
  bool previous = false;
  for (std::int32_t x = 0; x < width; ++x) {
    const bool machined = (row[static_cast<std::size_t>(x) >> 3] >> (7 - (x & 7))) & 1;
    // Joined, a pixel counts only when the one before it was not machined. The pixels 1 1 0 1 give
    // 2 moves joined and 3 as single points.
    if (machined && (!join || !previous)) ++moves;
    previous = machined;
  }
  return moves;
}

std::int64_t ProgramBytesOf(const std::function<void(ProgramText&)>& scan, const TemporaryFolder& folder) {
  const std::string path = folder.PathOf("scan.nc").string();
  std::int64_t bytes = 0;
  {
    AtomicFile file(path, FileFlush::Cache);  // written as pelk-gen writes programs
    ProgramText text;
    text.File = &file;
    scan(text);
    // Passes on the text still held in memory; without it the end of the program would be missing
    // from the count.
    text.Drain();
    // The file must be committed before its size is read under the final path.
    file.Commit();
  }
  bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
  return bytes;
}

void WriteRandomBmp(const std::filesystem::path& path, std::int32_t width, std::int32_t height, double density) {
  // BMP rows are padded to whole groups of 4 bytes: a width of 32 gives 4 bytes, 33 gives (64 /
  // 32) * 4 = 8. The padding comes from the zeroed rest of the row buffer.
  const std::uint32_t stride = ((static_cast<std::uint32_t>(width) + 31) / 32) * 4;
  // Entry 0 white, entry 1 black; 72 dots per inch.
  const std::string header = OneBitBmpHeader({.Width = static_cast<std::uint32_t>(width),
                                              .Height = static_cast<std::uint32_t>(height),
                                              .Colour0 = 0xFFFFFF,
                                              .Colour1 = 0x000000,
                                              .PixelsPerMetre = 2835});

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  for (std::int32_t y = 0; y < height; ++y) {
    // A seed of its own for each row keeps the rows from repeating, while the picture stays the
    // same on every run.
    const RowBuffer row = RandomRow(width, density, static_cast<std::uint64_t>(y) + 1);
    out.write(reinterpret_cast<const char*>(row.data()), stride);
  }
  out.close();
  // The stream remembers an earlier failure, and closing flushes what is still buffered, so this
  // one check covers opening, writing and closing.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace pelk
