#include "testing/move_job.h"

#include "job/job.h"
#include "model/files.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/state_reset.h"

namespace pelk {

const char* const MovesPostProcessor =
    "{format\r\n[ext]txt\r\n}\r\n{header\r\nstart\r\n}\r\n"
    "{moving\r\nifym\r\nY[ya]\r\nX[xa]\r\nifsl\r\nL[sl]\r\nendsl\r\n}\r\n"
    "{pgmend\r\ndone\r\n}\r\n";

void MoveJobTest::SetUp() {
  ResetSingleInstances();
  Parameters = DefaultParameters();
  Parameters[Field::RapidX] = Parameters[Field::RapidY] = "50";
  Parameters[Field::AccelX] = Parameters[Field::AccelY] = "500";
  Folder.Enter();
}

void MoveJobTest::TearDown() { ResetSingleInstances(); }

bool MoveJobTest::RunMoveJob(const std::vector<std::string>& rows, MoveListener& listener) {
  WriteBinaryFile("picture.bmp", BuildBmp(OneBitBmp(rows)));
  Job job;
  LoadPostProcessorText(MovesPostProcessor, "moves.pkp", job.PostProcessor);
  job.PicturePath = "picture.bmp";
  job.Parameters = Parameters;
  job.Output = "part";
  job.Order = Order;
  RunCallbacks callbacks;
  callbacks.Moves = &listener;
  RunOptions options;
  options.TimeTravel = false;
  LastRun = PrepareJob(job);
  Last = RunPreparedJob(job, LastRun, options, callbacks);
  return Last.Written;
}

}  // namespace pelk
