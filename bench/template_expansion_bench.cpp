// Template expansion: the moving section of the numbered ISO post-processor, written once
// per move by WriteMovingSection (from the job variables' texts) and by the prepared
// MoveWriter (from the coordinates), single lines of it, and FormatNumber.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "bench/bench_job.h"
#include "generation/move_writer.h"
#include "model/job_model.h"
#include "postprocessor/template_expansion.h"

namespace pelk {
namespace {

constexpr std::size_t FlushAt = (1 << 20) - 1024;

struct MoveCase {
  bool SameY;
  bool Stroke;
  bool Dwell;
};

constexpr MoveCase NewRowPoint{false, false, false};   // ifym writes the Y line
constexpr MoveCase SameRowPoint{true, false, false};   // the common move of a dense picture
constexpr MoveCase Stroke{true, true, false};          // ifsl writes the stroke line
constexpr MoveCase StrokeWithDwell{false, true, true}; // every conditional line written

void SetMoveFlags(TemplateFlags& flags, MoveCase move) {
  flags.SameY = move.SameY;
  flags.StrokeMove = move.Stroke;
  flags.StrokeInRun = move.Stroke;
  flags.DwellOn = move.Dwell;
}

// The texts EmitPoint leaves in xa, ya and sl (at pitch 0.5). Bytes are program bytes,
// items are moves.
void BenchWriteMovingSection(benchmark::State& state, MoveCase move) {
  RunContext run = PrepareBenchJob({.Dwell = move.Dwell});
  run.Variables.Set(Slot::N, "10000000");
  run.Variables.Set(Slot::Xa, "1234.5");
  run.Variables.Set(Slot::Ya, "567.5");
  run.Variables.Set(Slot::Sl, move.Stroke ? "1260" : "1234.5");
  const TemplateScope templates = run.Templates();
  TemplateFlags flags;
  SetMoveFlags(flags, move);
  std::string out;
  out.reserve(1 << 20);
  std::int64_t bytes = 0;
  for (auto _ : state) {
    WriteMovingSection(templates, out, flags);
    if (out.size() >= FlushAt) {
      bytes += static_cast<std::int64_t>(out.size());
      out.clear();
    }
  }
  bytes += static_cast<std::int64_t>(out.size());
  benchmark::DoNotOptimize(out.data());
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BenchWriteMovingSection, point_new_y, NewRowPoint);
BENCHMARK_CAPTURE(BenchWriteMovingSection, point_same_y, SameRowPoint);
BENCHMARK_CAPTURE(BenchWriteMovingSection, stroke, Stroke);
BENCHMARK_CAPTURE(BenchWriteMovingSection, stroke_dwell, StrokeWithDwell);

// The prepared writer, its X walking through the 8192 columns of a row as a scan does;
// pitch 0.1 about the centre gives coordinates such as -204.60000000000002.
void BenchMoveWriter(benchmark::State& state, MoveCase move, double pitch, double offset) {
  constexpr std::int32_t Columns = 8192;
  RunContext run = PrepareBenchJob({.Dwell = move.Dwell, .Width = Columns});
  run.Variables.Set(Slot::N, "10000000");
  std::int64_t bytes = 0;
  MoveWriter writer(run.Templates(), move.Dwell, Columns, [&](std::string_view text) {
    bytes += static_cast<std::int64_t>(text.size());
    benchmark::DoNotOptimize(text.data());
  });
  const auto x = [&](std::int32_t column) {
    return static_cast<double>(static_cast<long double>(column) * pitch + offset);
  };
  const double y = x(2049);
  // The X table as the scanner fills it: a column's X without a shift.
  for (std::int32_t c = 0; c < Columns; ++c) writer.SetX(static_cast<std::size_t>(c), x(c));
  std::int32_t column = 0;
  for (auto _ : state) {
    const std::int32_t endColumn = move.Stroke ? std::min(column + 5, Columns - 1) : column;
    writer.Write(static_cast<std::size_t>(column), static_cast<std::size_t>(endColumn), y, move.SameY, move.Stroke);
    if (++column == Columns) column = 0;
  }
  writer.Flush();
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BenchMoveWriter, point_new_y, NewRowPoint, 0.5, 0.0);
BENCHMARK_CAPTURE(BenchMoveWriter, point_same_y, SameRowPoint, 0.5, 0.0);
BENCHMARK_CAPTURE(BenchMoveWriter, stroke, Stroke, 0.5, 0.0);
BENCHMARK_CAPTURE(BenchMoveWriter, stroke_dwell, StrokeWithDwell, 0.5, 0.0);
BENCHMARK_CAPTURE(BenchMoveWriter, point_same_y_awkward, SameRowPoint, 0.1, -409.6);

// Bytes are the expanded line's bytes, items are lines.
void BenchExpandTemplateLine(benchmark::State& state, const char* line) {
  RunContext run = PrepareBenchJob({});
  const TemplateScope templates = run.Templates();
  run.Variables.Set(Slot::N, "10000000");
  run.Variables.Set(Slot::Xa, "1234.5");
  run.Variables.Set(Slot::Ya, "567.5");
  run.Variables.Set(Slot::Sl, "1260");
  std::int64_t bytes = 0;
  for (auto _ : state) {
    std::string text = ExpandTemplateLine(templates, line);
    bytes += static_cast<std::int64_t>(text.size());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BenchExpandTemplateLine, rapid_x, "[n] G0 X[xa]");
BENCHMARK_CAPTURE(BenchExpandTemplateLine, plunge, "[n] G1 Z[zd] F[fz]");
BENCHMARK_CAPTURE(BenchExpandTemplateLine, plain_text, "G0 Z2 (no placeholder)");

// Values as ParseNumber reads them back from the job variables' texts. Items are numbers.
void BenchFormatNumber(benchmark::State& state, int scaleExponent, int decimals, bool awkward) {
  static const long double Plain[] = {0.5L, 12.5L, 2048, 1234.5L, -1, 0, 600, 32767.5L};
  static const long double Awkward[] = {-204.6L, 0.3L, 614.4L, 1.0L / 3, 1234.56789012345L, 0.0005L, 2.0005L,
                                        9876543.21987L};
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
