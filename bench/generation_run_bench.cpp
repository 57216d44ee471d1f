// A whole generation run in the process: a random picture (density 0.5, points not
// joined) read from a file and its program written beside it, by the fast path that
// pelk-gen uses and by the straightforward one.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/bench_job.h"
#include "generation/generation_run.h"
#include "generation/run_context.h"

namespace pelk {
namespace {

// Arg 0: width and height of the picture. Items are pixels, bytes are program bytes.
void BenchGenerateProgram(benchmark::State& state, ScanPath path) {
  const auto size = static_cast<std::int32_t>(state.range(0));
  const TemporaryFolder folder("pelk-bench-");
  const std::filesystem::path picture = folder.PathOf("random.bmp");
  WriteRandomBmp(picture, size, size, 0.5);
  RunContext prepared = PrepareBenchJob({.Width = size, .Height = size});
  prepared.PicturePath = picture.string();
  prepared.OutputPath = folder.PathOf("random.nc").string();
  const std::string& output = prepared.OutputPath;

  std::int64_t bytes = 0;
  for (auto _ : state) {
    RunContext run = prepared;  // every run starts from its job, as pelk-gen's does
    if (!GenerateProgram(run, RunCallbacks{}, path)) {
      state.SkipWithError("the program file cannot be created");
      break;
    }
    state.PauseTiming();
    bytes += static_cast<std::int64_t>(std::filesystem::file_size(output));
    std::filesystem::remove(output);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(size) * size);
}
BENCHMARK_CAPTURE(BenchGenerateProgram, fast, ScanPath::Fast)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchGenerateProgram, straightforward, ScanPath::Straightforward)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelk
