// Pictures written by common image programs, each with its truth beside it: a run
// machines exactly the truth's black pixels, bottom row first.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "generation/generation_run.h"
#include "job/job.h"
#include "generation/raster_scan.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "testing/pbm.h"
#include "testing/state_reset.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

const std::filesystem::path SampleFolder = std::filesystem::path(PELK_SOURCE_DIR) / "tests/data/bmp-samples";

std::vector<std::filesystem::path> SamplePictures() {
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(SampleFolder)) {
    if (entry.path().extension() == ".bmp") pictures.push_back(entry.path());
  }
  std::sort(pictures.begin(), pictures.end());
  return pictures;
}

// The program of a run that writes every machined pixel as "column row", the row
// counted from the bottom, with a pitch of 1 and every pixel a move of its own.
std::string MachinedPixels(const std::filesystem::path& picture, bool machineWhite, RunResult& result) {
  TempFolder folder;
  Job job;
  LoadPostProcessorText("{format\r\n[ext]txt\r\n[xy]d0|\r\n}\r\n{header\r\n}\r\n{moving\r\n[xa] [ya]\r\n}\r\n",
                        "pixels.pkp", job.PostProcessor);
  job.PicturePath = picture.string();
  job.Output = (folder.Path() / "pixels").string();
  ParameterSet& p = job.Parameters;
  p = DefaultParameters();
  p[Field::PitchX] = p[Field::PitchY] = "1";
  p[Box::JoinAdjacent] = false;
  p[Box::SinglePoints] = true;
  p[Box::MachineBlack] = !machineWhite;
  p[Box::MachineWhite] = machineWhite;
  RunOptions options;
  options.TimeTravel = false;
  result = Generate(job, options, {});
  if (!result.Written) return "not written";
  return ReadWholeFile(result.OutputPath);
}

std::string ExpectedPixels(const std::vector<std::string>& truth, bool machineWhite) {
  std::string text;
  const int height = static_cast<int>(truth.size());
  for (int row = 0; row < height; ++row) {
    const std::string& bits = truth[height - 1 - row];
    for (std::size_t column = 0; column < bits.size(); ++column) {
      if ((bits[column] == '1') != machineWhite) text += std::to_string(column) + " " + std::to_string(row) + "\r\n";
    }
  }
  return text;
}

TEST(BmpSamplesTest, EverySampleMachinesExactlyItsTruth) {
  const std::vector<std::filesystem::path> pictures = SamplePictures();
  ASSERT_GE(pictures.size(), 10u);
  for (const std::filesystem::path& picture : pictures) {
    SCOPED_TRACE(picture.filename().string());
    std::filesystem::path truthPath = picture;
    truthPath.replace_extension(".pbm");
    const std::vector<std::string> truth = ReadPbmFile(truthPath);
    RunResult result;
    for (bool white : {false, true}) {
      SCOPED_TRACE(white ? "white machined" : "black machined");
      EXPECT_EQ(MachinedPixels(picture, white, result), ExpectedPixels(truth, white));
    }
    EXPECT_EQ(result.Height, static_cast<std::int32_t>(truth.size()));
    EXPECT_EQ(result.Width, static_cast<std::int32_t>(truth[0].size()));
  }
}

}  // namespace
}  // namespace pelk
