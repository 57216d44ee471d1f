// A whole generation run on a fuzzed post-processor, picture and parameter set, written
// once by the prepared fast writer and once by the straightforward reading of the rules:
// both must give the same program bytes (or the same error), the same estimate and the
// same job variables afterwards. Input: the post-processor text, a zero byte, then the
// bytes that choose the parameters and the picture.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "generation/raster_scan.h"
#include "job/job.h"
#include "model/files.h"
#include "model/job_model.h"
#include "model/parameter_set.h"
#include "postprocessor/post_processor_file.h"
#include "testing/bmp_builder.h"
#include "testing/compare_runs.h"

using namespace pelk;

namespace {

// The control bytes, read front to back; a byte past the end reads as 0.
class ControlBytes {
 public:
  explicit ControlBytes(std::string_view bytes) : bytes_(bytes) {}
  std::uint8_t Next() { return at_ < bytes_.size() ? static_cast<std::uint8_t>(bytes_[at_++]) : 0; }
  int In(int low, int high) { return low + Next() % (high - low + 1); }
  std::string Take(std::size_t count) {
    const std::string taken(bytes_.substr(std::min(at_, bytes_.size()), count));
    at_ += taken.size();
    return taken;
  }
  std::string Rest() { return Take(bytes_.size()); }
  bool Empty() const { return at_ >= bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Texts a field plausibly holds, and a few that it should not.
const char* const NumberTexts[] = {"0",   "0.5", "0.1", "1",    "0.25", "-1", "2.54", "0.07", "1e-5", "1e300",
                                   "-0.2", "20", "3000", "200", " 7 ",  "x",  "",     "1e4000", "0.125", "5000"};

// Byte 0: any box states (below 16, then three bytes of states) or one box of each group
// (then a byte per group and a byte of the row repeat, shift and dwell boxes). Then one
// byte per field: 0 keeps the default, up to 239 picks a text of the table, 240 and above
// take that many minus 240 bytes as the text.
ParameterSet ChooseParameters(ControlBytes& in) {
  ParameterSet p = DefaultParameters();
  if (in.Next() < 16) {
    const std::uint32_t states = in.Next() | in.Next() << 8 | in.Next() << 16;
    for (int box = 1; box <= CheckBoxCount; ++box) p.Boxes[box] = (states >> (box - 1)) & 1;
  } else {
    for (int box = 1; box <= CheckBoxCount; ++box) p.Boxes[box] = false;
    p.Boxes[in.In(1, 5)] = true;
    p.Boxes[in.In(6, 8)] = true;
    p.Boxes[in.In(9, 10)] = true;
    p.Boxes[in.In(11, 12)] = true;
    p.Boxes[in.In(13, 15)] = true;
    p.Boxes[in.In(16, 18)] = true;
    const std::uint8_t flags = in.Next();
    p[Box::RowRepeat] = flags & 1;
    p[Box::Shift] = flags & 2;
    p[Box::Dwell] = flags & 4;
  }
  // Row repeat, shift, pitches, Z levels, dwell, feeds and the time model's texts.
  for (int edit : {9, 10, 7, 8, 13, 11, 16, 20, 4, 6, 2, 5, 12, 21, 22, 23, 24, 25, 17}) {
    const std::uint8_t choice = in.Next();
    if (choice == 0) continue;
    p.Edits[edit] = choice < 240 ? NumberTexts[(choice - 1) % std::size(NumberTexts)] : in.Take(choice - 240u);
  }
  return p;
}

// A byte below 24: the rest is the picture file as it stands. Otherwise a picture is built
// from a width, a height (-6 to 8, negative top-down), a palette, a bit count, the unused
// bits, the rows' bits (missing bytes white) and maybe a cut.
std::string ChoosePicture(ControlBytes& in) {
  if (in.Next() < 24) return in.Rest();
  static const std::int32_t widths[] = {1, 2, 3, 7, 8, 9, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200, 255, 256, 257};
  const std::uint8_t w = in.Next();
  const std::int32_t width = w < 128 ? widths[w % std::size(widths)] : 1 + (w << 8 | in.Next()) % 600;
  const std::int32_t height = in.In(-6, 8);
  BmpSpec layout;
  layout.Width = width;
  layout.Height = height;
  static const std::vector<Rgb> palettes[] = {{{0, 0, 0}, {255, 255, 255}}, {{255, 255, 255}, {0, 0, 0}},
                                              {{0, 0, 0}, {0, 0, 0}},       {{255, 255, 255}, {255, 255, 255}},
                                              {{0, 0, 0}},                  {}};
  const std::size_t palette = in.Next() % (std::size(palettes) + 1);
  if (palette < std::size(palettes)) {
    layout.Palette = palettes[palette];
  } else {
    layout.Palette.resize(2);
    for (Rgb& entry : layout.Palette) entry = {in.Next(), in.Next(), in.Next()};
  }
  layout.ColorsUsed = layout.Palette.size() == 2 ? 0 : static_cast<std::uint32_t>(layout.Palette.size());
  static const std::uint16_t bitCounts[] = {1, 1, 1, 1, 1, 1, 4, 8, 24};
  layout.BitCount = bitCounts[in.Next() % std::size(bitCounts)];
  const std::uint8_t cut = in.Next();
  layout.SetUnusedBits = cut & 1;
  const int stored = height == 0 ? 1 : std::abs(height);
  for (int r = 0; r < stored; ++r) {
    std::string row(static_cast<std::size_t>(width), '1');
    for (std::int32_t c = 0; c < width; c += 8) {
      const std::uint8_t bits = in.Empty() ? 0xFF : in.Next();
      for (int b = 0; b < 8 && c + b < width; ++b) row[static_cast<std::size_t>(c + b)] = (bits >> (7 - b)) & 1 ? '1' : '0';
    }
    layout.Rows.push_back(row);
  }
  std::string bytes = BuildBmp(layout);
  if (cut >= 240) bytes.resize(bytes.size() * (cut - 239) / 17);  // a file cut short
  return bytes;
}

RunOutcome RunJob(std::string_view postProcessor, const std::string& picture, const ParameterSet& parameters,
               ScanPath path) {
  fuzz::ResetState();
  RunOutcome outcome;
  const std::string& folder = fuzz::ScratchFolder();
  Job job;
  LoadPostProcessorText(postProcessor, "fuzz.pkp", job.PostProcessor);
  job.PicturePath = picture;
  job.PictureName = "picture.bmp";
  job.Parameters = parameters;
  job.Output = folder + "/part";
  RunOptions options;
  options.Path = path;
  options.TimeTravel = false;
  RunContext run = PrepareJob(job);
  try {
    RunCallbacks callbacks;
    callbacks.AccessBlocked = [&](const std::string& message, const std::string& reason) {
      outcome.Error = message + " / " + reason;
    };
    const RunResult result = RunPreparedJob(job, run, options, callbacks);
    outcome.Written = result.Written;
    if (outcome.Written) {
      outcome.Program = ReadWholeFile(result.OutputPath);
      std::remove(result.OutputPath.c_str());
    }
  } catch (const std::exception& e) {
    if (!fuzz::IsSystemError(e)) throw;
    outcome.Error = e.what();
  }
  NoteRunState(run, outcome);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view postProcessor = input.substr(0, split);
  const std::string_view control = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  // A post-processor that the loader refuses never reaches a run.
  fuzz::ResetState();
  try {
    SectionStore sections;
    LoadPostProcessorText(postProcessor, "fuzz.pkp", sections);
  } catch (const std::exception& e) {
    if (!fuzz::IsSystemError(e)) throw;
    return 0;
  }

  ControlBytes in(control);
  const ParameterSet parameters = ChooseParameters(in);
  const std::string pictureBytes = ChoosePicture(in);
  const std::string picture = fuzz::ScratchFolder() + "/picture.bmp";
  WriteWholeFile(picture, pictureBytes, FileFlush::Cache);  // a scratch file: no need to wait for the disk

  const RunOutcome fast = RunJob(postProcessor, picture, parameters, ScanPath::Fast);
  const RunOutcome plain = RunJob(postProcessor, picture, parameters, ScanPath::Straightforward);
  if (const std::string difference = CompareRuns(fast, plain); !difference.empty()) fuzz::PropertyFailed(difference);
  return 0;
}
