// The row scan: ScanRow over one row of a dense random picture and of a sparse one, with
// the numbered ISO moving section writing into a string, as a generation run does.

#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_job.h"
#include "generation/raster_scan.h"

namespace pelk {
namespace {

struct ScanCase {
  double Density;
  bool Join;
  const char* Pitch;
  int ZeroPoint;
};

constexpr ScanCase Dense{0.5, false, "0.5", 1};
constexpr ScanCase DenseJoined{0.5, true, "0.5", 1};
constexpr ScanCase Sparse{0.001, false, "0.5", 1};
constexpr ScanCase DenseAwkward{0.5, false, "0.1", 5};  // pitch 0.1 about the centre: long numbers

std::int64_t CountMoves(std::string_view program) {
  std::int64_t moves = 0;
  for (std::size_t at = program.find("G1 Z"); at != std::string_view::npos; at = program.find("G1 Z", at + 1)) ++moves;
  return moves;
}

// Arg 0: the row's width in pixels. Items are pixels, bytes are program bytes.
void BenchScanRow(benchmark::State& state, ScanCase scan) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  constexpr std::int32_t Height = 4096;
  PrepareBenchJob({.Join = scan.Join, .Pitch = scan.Pitch, .ZeroPoint = scan.ZeroPoint, .Width = width, .Height = Height});
  Run.Row = RandomRow(width, scan.Density);
  ProgramText out;
  out.Text.reserve(1 << 21);
  ScanRow(out);
  const std::int64_t movesPerRow = CountMoves(out.Text);
  out.Text.clear();

  std::int64_t bytes = 0;
  std::int64_t row = 0;
  for (auto _ : state) {
    Run.RowIndex = row++ % Height;  // every row starts with a new Y, as in a run
    ScanRow(out);
    bytes += static_cast<std::int64_t>(out.Text.size());
    out.Text.clear();
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * width);
  state.counters["moves"] =
      benchmark::Counter(static_cast<double>(movesPerRow * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves_per_row"] = static_cast<double>(movesPerRow);
}
BENCHMARK_CAPTURE(BenchScanRow, dense, Dense)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, dense_joined, DenseJoined)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, sparse, Sparse)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, dense_awkward, DenseAwkward)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelk
