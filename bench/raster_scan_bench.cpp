// The row scan: one row of a dense random picture and of a sparse one, with the numbered
// ISO moving section writing into a string, as a generation run does. ScanRow is the
// straightforward scan; FastRowScanner with a MoveWriter is what a run uses.

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "bench/bench_job.h"
#include "generation/move_writer.h"
#include "generation/fast_row_scanner.h"
#include "generation/raster_scan.h"
#include "generation/run_estimate.h"
#include "model/job_model.h"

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

constexpr std::int32_t PictureHeight = 4096;
// A row in the upper half, so that Y has digits after the point at every pitch.
constexpr std::int64_t ScannedRow = PictureHeight / 2 + 1;

void ReportScan(benchmark::State& state, std::int32_t width, std::int64_t movesPerRow) {
  state.SetItemsProcessed(state.iterations() * width);
  state.counters["moves"] =
      benchmark::Counter(static_cast<double>(movesPerRow * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["moves_per_row"] = static_cast<double>(movesPerRow);
}

// Arg 0: the row's width in pixels. Items are pixels, bytes are program bytes. The
// sequence number starts at 10000000, so that its digits stay the same for tens of
// millions of lines.
// The job and the row of a case, for a row of `width` pixels.
RunContext PrepareScan(const ScanCase& scan, std::int32_t width) {
  RunContext run = PrepareBenchJob(
      {.Join = scan.Join, .Pitch = scan.Pitch, .ZeroPoint = scan.ZeroPoint, .Width = width, .Height = PictureHeight});
  run.Variables.Set(Slot::N, "10000000");
  run.Scan.Row = RandomRow(width, scan.Density);
  run.Scan.RowIndex = ScannedRow;
  return run;
}

void BenchScanRow(benchmark::State& state, ScanCase scan) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  RunContext run = PrepareScan(scan, width);
  const double newRowY = run.Scan.OffsetY - 1;  // below every row: the first move of a scan has a new Y
  const auto scanOnce = [&](ProgramText& out) {
    run.Scan.PreviousY = newRowY;
    ScanRow(run, out);
  };
  // The text drained on the way is dropped, so the bytes are those of a scan made first.
  const TemporaryFolder folder("pelk-bench-");
  const std::int64_t bytesPerRow = ProgramBytesOf(scanOnce, folder);

  ProgramText out;
  out.Text.reserve(ProgramText::DrainSize + 65536);
  for (auto _ : state) {
    scanOnce(out);
    benchmark::DoNotOptimize(out.Text.data());
  }
  state.SetBytesProcessed(bytesPerRow * state.iterations());
  ReportScan(state, width, MovesOfRow(run.Scan.Row, width, scan.Join));
}

// The same with the scanner and writer that a run uses; every byte passes the drain.
void BenchFastScanRow(benchmark::State& state, ScanCase scan) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  RunContext run = PrepareScan(scan, width);
  const double newRowY = run.Scan.OffsetY - 1;
  std::int64_t bytes = 0;
  MoveWriter writer(run.Templates(), run.Options.DwellOn, width, [&](std::string_view text) {
    bytes += static_cast<std::int64_t>(text.size());
    benchmark::DoNotOptimize(text.data());
  });
  // The estimate is added up in this thread too, as ScanRow adds it.
  RunEstimate estimate(run.Timing, 0);
  FastRowScanner scanner(run, writer, estimate);
  // The stretches of the row, as the reading threads find them ahead of a run.
  std::vector<StretchColumn> stretches(MaxStretchColumns(width));
  std::vector<std::uint16_t> words(static_cast<std::size_t>(width) / 64 + 1);
  const std::size_t count =
      FindStretches(run.Scan.Row.data(), width, MachinedBitsOf(run.Scan.Header, run.Options.MachineWhite), words.data(),
                    stretches.data()) /
      2;
  for (auto _ : state) {
    run.Scan.PreviousY = newRowY;
    scanner.ScanStretches(stretches.data(), count);
  }
  writer.Flush();
  state.SetBytesProcessed(bytes);
  ReportScan(state, width, MovesOfRow(run.Scan.Row, width, scan.Join));
}

BENCHMARK_CAPTURE(BenchScanRow, dense, Dense)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, dense_joined, DenseJoined)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, sparse, Sparse)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchScanRow, dense_awkward, DenseAwkward)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchFastScanRow, dense, Dense)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchFastScanRow, dense_joined, DenseJoined)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchFastScanRow, sparse, Sparse)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BenchFastScanRow, dense_awkward, DenseAwkward)->Arg(8192)->Arg(65535)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace pelk
