#pragma once
// The job the benchmarks run: the numbered ISO post-processor of examples/ and the
// window's default parameters, set up as the generation command sets them up; rows and
// pictures of random pixels; a temporary folder for the files a benchmark writes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "bitmap/bitmap_reader.h"
#include "generation/run_context.h"
#include "model/temporary_folder.h"

namespace pelk {

struct ProgramText;

/// A copy of examples/iso-numbered.pkp, so that the numbers do not move when the example does.
extern const std::string_view BenchPostProcessor;

struct BenchJobOptions {
  bool Join = false;            // --join yes
  bool Dwell = false;           // --dwell on
  const char* Pitch = "0.5";    // --pitch
  int ZeroPoint = 1;            // 1 lower left ... 5 centre
  std::int32_t Width = 4096;    // picture size for the zero point and the work area
  std::int32_t Height = 4096;
};

/// The state of a run of BenchPostProcessor and the default parameters with the given
/// changes, prepared (time model, pitches, zero point, palette with a bit of 1 black) as
/// GenerateProgram prepares it before its first row.
RunContext PrepareBenchJob(const BenchJobOptions& options);

/// A row of `width` pixels, each machined (bit 1) with the chance `density`, bits past
/// the width 0. The same seed gives the same row.
RowBuffer RandomRow(std::int32_t width, double density, std::uint64_t seed = 1);

/// Moves a scan of the row makes: machined pixels, or stretches of them when joined.
std::int64_t MovesOfRow(const RowBuffer& row, std::int32_t width, bool join);

/// The bytes that `scan` writes into a ProgramText that drains to a file, so that text
/// drained on the way is counted too.
std::int64_t ProgramBytesOf(const std::function<void(ProgramText&)>& scan, const TemporaryFolder& folder);

/// Writes a one-bit BMP (palette entry 1 black) of random pixels, row y from RandomRow
/// with seed y + 1.
void WriteRandomBmp(const std::filesystem::path& path, std::int32_t width, std::int32_t height, double density);

}  // namespace pelk
