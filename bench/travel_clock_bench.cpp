// The travel clock of pelk-gen: the points of dense random rows told a pass at a time,
// as a run tells them to its listener.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_job.h"
#include "moves/time_estimate.h"
#include "travel/travel_time.h"

namespace pelk {
namespace {

// Arg 0: the row's width in pixels. Items are points.
void BenchTravelClockPoints(benchmark::State& state) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  const RunContext run = PrepareBenchJob({.Width = width});
  // The stretches of eight random rows, half their pixels machined, at pitch 0.5.
  std::vector<double> columnX(static_cast<std::size_t>(width));
  for (std::int32_t c = 0; c < width; ++c) columnX[static_cast<std::size_t>(c)] = 0.5 * c;
  std::mt19937 random(1);
  std::vector<std::vector<std::uint16_t>> rows(8);
  std::size_t points = 0;
  for (auto& stretches : rows) {
    for (std::int32_t c = 0; c < width;) {
      if (random() & 1) {
        const std::int32_t first = c;
        while (c + 1 < width && (random() & 1)) ++c;
        stretches.push_back(static_cast<std::uint16_t>(first));
        stretches.push_back(static_cast<std::uint16_t>(c));
        points += static_cast<std::size_t>(c - first + 1);
      }
      c += 2;
    }
  }
  TravelClock clock(TravelModel{{50, 500}, {40, 300}, 1.5});
  clock.UseTimeModel(run.Timing);
  double y = 0;
  bool leftToRight = true;
  for (auto _ : state) {
    for (const auto& stretches : rows) {
      clock.AddMove(columnX[stretches[leftToRight ? 0 : stretches.size() - 1]], y, columnX[stretches[0]]);
      clock.AddPoints({stretches.data(), stretches.size() / 2, leftToRight, y, columnX.data(), 0});
      y += 0.5;
      leftToRight = !leftToRight;
    }
  }
  benchmark::DoNotOptimize(clock.Total());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * points));
}
BENCHMARK(BenchTravelClockPoints)->Arg(4096);

}  // namespace
}  // namespace pelk
