// Template expansion: the moving section of the numbered ISO post-processor, written once
// per move, and single lines of it.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_job.h"
#include "model/job_model.h"
#include "postprocessor/template_expansion.h"

namespace pelk {
namespace {

struct MoveCase {
  bool SameY;
  bool Stroke;
  bool Dwell;
  const char* Xa;
  const char* Ya;
  const char* Sl;
};

// The texts EmitPoint leaves in xa, ya and sl: plain ones at pitch 0.5, and the long
// ones that pitches such as 0.1 give.
constexpr MoveCase NewRowPoint{false, false, false, "1234.5", "567.5", "1234.5"};
constexpr MoveCase SameRowPoint{true, false, false, "1234.5", "567.5", "1234.5"};
constexpr MoveCase Stroke{true, true, false, "1234.5", "567.5", "1260"};
constexpr MoveCase StrokeWithDwell{false, true, true, "1234.5", "567.5", "1260"};
constexpr MoveCase AwkwardPoint{true, false, false, "-204.70000000000002", "409.90000000000003",
                                "-204.70000000000002"};

void BenchWriteMovingSection(benchmark::State& state, MoveCase move) {
  PrepareBenchJob({.Dwell = move.Dwell});
  Variables.Set(Slot::N, "1000000");
  Variables.Set(Slot::Xa, move.Xa);
  Variables.Set(Slot::Ya, move.Ya);
  Variables.Set(Slot::Sl, move.Sl);
  TemplateFlags flags;
  flags.SameY = move.SameY;
  flags.StrokeMove = move.Stroke;
  flags.StrokeInRun = move.Stroke;
  flags.DwellOn = move.Dwell;
  std::string out;
  out.reserve(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    WriteMovingSection(out, flags);
    if (out.size() >= (1 << 20) - 256) {
      bytes += static_cast<std::int64_t>(out.size());
      out.clear();
    }
  }
  bytes += static_cast<std::int64_t>(out.size());
  benchmark::DoNotOptimize(out.data());
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());  // moves
}
BENCHMARK_CAPTURE(BenchWriteMovingSection, point_new_y, NewRowPoint);
BENCHMARK_CAPTURE(BenchWriteMovingSection, point_same_y, SameRowPoint);
BENCHMARK_CAPTURE(BenchWriteMovingSection, stroke, Stroke);
BENCHMARK_CAPTURE(BenchWriteMovingSection, stroke_dwell, StrokeWithDwell);
BENCHMARK_CAPTURE(BenchWriteMovingSection, awkward_point, AwkwardPoint);

void BenchExpandTemplateLine(benchmark::State& state, const char* line) {
  PrepareBenchJob({});
  Variables.Set(Slot::N, "1000000");
  Variables.Set(Slot::Xa, "1234.5");
  Variables.Set(Slot::Ya, "567.5");
  Variables.Set(Slot::Sl, "1260");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::string text = ExpandTemplateLine(line);
    bytes += static_cast<std::int64_t>(text.size());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());  // lines
}
BENCHMARK_CAPTURE(BenchExpandTemplateLine, rapid_x, "[n] G0 X[xa]");
BENCHMARK_CAPTURE(BenchExpandTemplateLine, plunge, "[n] G1 Z[zd] F[fz]");
BENCHMARK_CAPTURE(BenchExpandTemplateLine, plain_text, "G0 Z2 (no placeholder)");

void BenchFormatNumber(benchmark::State& state, int scaleExponent, int decimals, bool awkward) {
  // Values as ParseNumber gives them back from the job variables' texts.
  static const long double Plain[] = {0.5L, 12.5L, 2048, 1234.5L, -1, 0, 600, 32767.5L};
  static const long double Awkward[] = {0.30000000000000004L, 409.90000000000003L, -204.70000000000002L,
                                        1.0L / 3, 1234.56789012345L, 0.0005L, 2.0005L, 9876543.21987L};
  const long double* values = awkward ? Awkward : Plain;
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(FormatNumber(scaleExponent, decimals, values[i]));
  }
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK_CAPTURE(BenchFormatNumber, d3_plain, 0, 3, false);
BENCHMARK_CAPTURE(BenchFormatNumber, d3_awkward, 0, 3, true);
BENCHMARK_CAPTURE(BenchFormatNumber, x3_d0_awkward, 3, 0, true);

}  // namespace
}  // namespace pelk
