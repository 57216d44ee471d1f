#pragma once
// The job the benchmarks run: the numbered ISO post-processor of examples/ and the
// window's default parameters, set up as the generation command sets them up.

#include <cstdint>
#include <string_view>

#include "bitmap/bitmap_reader.h"

namespace pelk {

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

/// Resets every instance the run reads, loads BenchPostProcessor, copies the default
/// parameters with the given changes and prepares the run state (pitches, zero point,
/// palette with a bit of 1 black) as GenerateProgram does before its first row.
void PrepareBenchJob(const BenchJobOptions& options);

/// A row of `width` pixels, each machined with the chance `density` (fixed seed), bits
/// past the width 0.
RowBuffer RandomRow(std::int32_t width, double density, std::uint64_t seed = 1);

}  // namespace pelk
