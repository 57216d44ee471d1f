// pelk-toolpath-bench: the toolpath view's figures for a job, as the window makes them.
// Runs the job of a picture (the numbered ISO post-processor, points not joined) with the
// view's listener, then draws the whole job at the window's drawing size and redraws it
// for zoom and pan steps, and prints one line: moves, the run, the first full drawing,
// the median and the slowest redraw, and the process's peak memory. With --grey the
// picture (of any kind) is first converted with depth from the grey, as the conversion
// window does, and the dots of their own depths are drawn.
//
//   pelk-toolpath-bench [--grey] PICTURE POST-PROCESSOR.pkp SCRATCH-FOLDER [WIDTH HEIGHT]

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/generation_run.h"
#include "generation/grey_depth.h"
#include "halftone/grey_raster.h"
#include "job/job.h"
#include "model/job_model.h"
#include "model/parameter_set.h"
#include "moves/time_estimate.h"
#include "picture/picture_source.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "toolpath/toolpath_moves.h"
#include "toolpath/toolpath_raster.h"
#include "travel/travel_time.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace pelk;
  const bool grey = argc > 1 && std::string(argv[1]) == "--grey";
  if (grey) --argc, ++argv;
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr,
                 "usage: pelk-toolpath-bench [--grey] PICTURE POST-PROCESSOR.pkp SCRATCH-FOLDER [WIDTH HEIGHT]\n");
    return 2;
  }
  const int width = argc == 6 ? std::stoi(argv[4]) : 1600, height = argc == 6 ? std::stoi(argv[5]) : 1000;
  Job job;
  LoadPostProcessor(argv[2], job.PostProcessor);
  job.PicturePath = argv[1];
  if (grey) {
    const std::string picture = argv[1], folder = argv[3];
    job.PicturePath = (std::filesystem::path(folder) / "toolpath-bench.bmp").string();
    job.DotDepths.Mode = DotDepth::Grey;
    job.DotDepths.GreyPath = (std::filesystem::path(folder) / "toolpath-bench.pgm").string();
    job.SingleDots = true;
    WriteGreyRaster(job.PicturePath, job.DotDepths.GreyPath, [&] { return OpenPictureSource(picture); },
                    RasterChoice{}, false, picture);
  }
  job.Output = (std::filesystem::path(argv[3]) / "toolpath-bench").string();
  job.Parameters = DefaultParameters();
  job.Parameters[Box::JoinAdjacent] = false, job.Parameters[Box::SinglePoints] = true;  // --join no
  RunContext prepared = PrepareJob(job);

  const auto runStart = std::chrono::steady_clock::now();
  ToolpathMoves moves(PrepareTravelModel(prepared.Params));
  RunCallbacks callbacks;
  callbacks.Moves = &moves;
  RunOptions options;
  options.TimeTravel = false;  // the toolpath's moves time the travel, as in the window
  const RunResult result = RunPreparedJob(job, prepared, options, callbacks);
  if (!result.Written) return 1;
  const double run = Seconds(runStart);
  std::filesystem::remove(result.OutputPath);
  if (grey) {
    std::filesystem::remove(job.PicturePath);
    std::filesystem::remove(job.DotDepths.GreyPath);
  }

  // The first full drawing: fitted to the drawing area, every move.
  RgbaImage image;
  const auto firstStart = std::chrono::steady_clock::now();
  double left, bottom, right, top;
  JobExtent(moves, result.Frame, left, bottom, right, top);
  ViewTransform view = FitView(left, bottom, right, top, width, height);
  DrawToolpath(moves, moves.Size(), result.Frame, view, image);
  const double first = Seconds(firstStart);

  // Zoom and pan steps as a person makes them: in to the dots one by one, across, out.
  std::vector<double> redraws;
  for (int step = 0; step < 60; ++step) {
    if (step < 20) {
      view.ZoomAround(width * 0.4, height * 0.6, 1.25);
    } else if (step < 40) {
      view.Pan(37, -23);
    } else {
      view.ZoomAround(width * 0.5, height * 0.5, 0.8);
    }
    const auto start = std::chrono::steady_clock::now();
    DrawToolpath(moves, moves.Size(), result.Frame, view, image);
    redraws.push_back(Seconds(start));
  }
  std::sort(redraws.begin(), redraws.end());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu %.4f %.4f %.4f %.4f %.1f\n", moves.Size(), run, first, redraws[redraws.size() / 2] * 1000,
              redraws.back() * 1000, usage.ru_maxrss / 1024.0);
  return 0;
}
