// The prepared writer and the word-wise row scan against the straightforward reading of
// the rules (ScanRow, EmitPoint, WriteMovingSection), on many random small jobs: the same
// program bytes, the same estimate, the same job variables afterwards, the same errors.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <istream>
#include <random>

#include "generation/formatting_threads.h"
#include "generation/generation_run.h"
#include "generation/move_writer.h"
#include "generation/raster_scan.h"
#include "generation/row_stretches.h"
#include "job/job.h"
#include "model/errors.h"
#include "model/files.h"
#include "model/helper_threads.h"
#include "model/job_model.h"
#include "model/number_text.h"
#include "model/picture_state.h"
#include "moves/time_estimate.h"
#include "postprocessor/format_settings.h"
#include "postprocessor/post_processor_file.h"
#include "postprocessor/template_expansion.h"
#include "testing/bmp_builder.h"
#include "testing/compare_runs.h"
#include "testing/temp_folder.h"
#include "testing/thrown_message.h"

namespace pelk {
namespace {

struct JobCase {
  std::string Picture;
  std::string PostProcessor;
  ParameterSet Parameters;
  RowStretchOptions Reading;  // how the fast path reads the rows ahead
  // The estimate and the listener hear the moves from threads of their own, or not.
  BesideThreads ListenBeside = BesideThreads::Always;
  FormattingOptions Text;  // the threads that make the text of the moves
};

JobCase RandomJob(std::mt19937& random) {
  auto pick = [&](std::initializer_list<const char*> items) {
    return std::string(*(items.begin() + std::uniform_int_distribution<std::size_t>(0, items.size() - 1)(random)));
  };
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  JobCase job;

  static const int widths[] = {1, 2, 3, 7, 8, 9, 31, 33, 63, 64, 65, 100, 127, 128, 129, 200};
  const int width = widths[std::uniform_int_distribution<int>(0, 15)(random)];
  const int height = std::uniform_int_distribution<int>(1, 5)(random);
  const double density = std::uniform_real_distribution<double>(0, 1)(random);
  std::vector<std::string> rows;
  for (int r = 0; r < height; ++r) {
    std::string row;
    for (int c = 0; c < width; ++c) row += chance(density) ? '0' : '1';
    rows.push_back(row);
  }
  BmpSpec layout = OneBitBmp(rows);
  const std::vector<std::vector<Rgb>> palettes = {{{0, 0, 0}, {255, 255, 255}}, {{255, 255, 255}, {0, 0, 0}},
                                                  {{0, 0, 0}, {0, 0, 0}}, {{255, 255, 255}, {255, 255, 255}}};
  layout.Palette = palettes[chance(0.7) ? std::uniform_int_distribution<int>(0, 1)(random)
                                        : std::uniform_int_distribution<int>(2, 3)(random)];
  layout.SetUnusedBits = chance(0.5);
  if (chance(0.3)) {
    layout.Height = -height;
  } else if (chance(0.1)) {
    layout.Height = height + std::uniform_int_distribution<int>(1, 3)(random);  // rows the file lacks: refused
  } else if (chance(0.2)) {
    // The file ends inside a row or between two: refused, unless only the padding of the
    // last row is missing.
    const auto pixelBytes = static_cast<int>(RowStride(width)) * height;
    const auto padding = static_cast<int>(RowStride(width) - RowPixelBytes(width));
    const int kept = chance(0.8) ? pixelBytes - std::uniform_int_distribution<int>(0, padding)(random)
                                 : std::uniform_int_distribution<int>(0, pixelBytes - 1)(random);
    layout.TruncateTo = 62 + static_cast<std::size_t>(kept);
  }
  job.Picture = BuildBmp(layout);

  std::string text = "{format\r\n[ext]nc\r\n";
  // Now and then a sequence number or step that is no whole number, to compare the errors.
  if (chance(0.95)) {
    // Starts about to gain a digit, beyond the 16 characters shown, and near the largest.
    text += "[seq]" + pick({"N", "", "|", "O"}) + "|" +
            (chance(0.05) ? pick({"", "x"})
                          : pick({"1", "10", "007", "98", "9999999999999997", "999999999999999990",
                                  "9223372036854775800"})) +
            "|" + (chance(0.05) ? std::string() : pick({"1", "5", "10", "0"})) + "|\r\n";
  }
  if (chance(0.6)) text += "[xy]x" + std::to_string(random() % 4) + "|d" + std::to_string(random() % 10) + "|\r\n";
  if (chance(0.3)) text += "[z]d" + std::to_string(random() % 4) + "|\r\n";
  text += "}\r\n{header\r\n[n] start\r\n}\r\n{moving\r\n";
  const int lines = std::uniform_int_distribution<int>(0, 14)(random);
  for (int i = 0; i < lines; ++i) {
    text += pick({"[n] G0 X[xa] Y[ya]", "ifym", "[n] G0 Y[ya]", "ifsl", "[n] G1 X[sl] F[f]", "endsl", "ifzt",
                  "G4 P[zt]", "endzt", "[n] G1 Z[zd] F[fz]", "[XA]/[Sl]/[yA]", "[n][n] twice", "text [unknown] [",
                  "end of block", "", "T[tnum] M0[m34] M0[m78] [cs1]", "[bmpfile] [pname]",
                  "[xmin] [ymax] [zmax] [xh]", "x[abcdefghijklmnopqrstuvwxyz]", "IFYM", "[n]"}) +
            "\r\n";
    if (chance(0.01)) text += "[~~] is no number\r\n";
  }
  text += "}\r\n{pgmend\r\n[n] end X[xa] Y[ya] SL[sl]\r\nifsl\r\nstrokes\r\nendsl\r\n}\r\n";
  job.PostProcessor = text;

  ParameterSet& p = job.Parameters;
  p = DefaultParameters();
  for (int box = 1; box <= 24; ++box) p.Boxes[box] = false;
  p.Boxes[std::uniform_int_distribution<int>(1, 5)(random)] = true;
  p.Boxes[std::uniform_int_distribution<int>(6, 8)(random)] = true;
  p.Boxes[chance(0.5) ? 9 : 10] = true;
  p.Boxes[chance(0.5) ? 11 : 12] = true;
  p.Boxes[std::uniform_int_distribution<int>(13, 15)(random)] = true;
  p.Boxes[std::uniform_int_distribution<int>(16, 18)(random)] = true;
  p.Boxes[21] = chance(0.3);
  p.Boxes[22] = chance(0.3);
  p.Boxes[24] = chance(0.3);
  // Now and then a pitch so large that a column's X is infinite or, about the centre, no
  // number.
  p.Edits[9] = chance(0.03) ? "1e308" : pick({"0.5", "0.1", "0.3", "1", "0.125", "2.54", "0.07"});
  p.Edits[10] = chance(0.5) ? p.Edits[9] : pick({"0.5", "0.1", "0.3", "1e-5"});
  p.Edits[7] = pick({"0", "0.25", "-1", "0.1"});
  p.Edits[8] = chance(0.05) ? "x" : pick({"0", "0.2", "0.05", "1e300"});
  p.Edits[17] = pick({"", "free text", "a very long free text of forty characters"});
  // Bands of a row or two, read by workers or where they are needed, with room for the
  // stretches of every row or of none.
  job.Reading.BandBytes = chance(0.5) ? 1 : 40;
  job.Reading.BandColumns = chance(0.2) ? 0 : 1 << 10;
  job.Reading.Workers = std::uniform_int_distribution<int>(0, 3)(random);
  // Two draws that once chose threads for the text of the moves, kept so that the jobs
  // are the ones this comparison has always made.
  std::uniform_int_distribution<int>(0, 3)(random);
  random();
  return job;
}

// Every move a run tells of, its numbers as bits, so that moves to an X that is no number
// compare too.
struct MoveRecord : MoveListener {
  std::vector<std::array<std::uint64_t, 4>> Moves;
  long double Sum = 0;
  void Move(const MachineMove& m) override {
    Moves.push_back({std::bit_cast<std::uint64_t>(m.StartX), std::bit_cast<std::uint64_t>(m.Y),
                     std::bit_cast<std::uint64_t>(m.EndX), m.Stroke ? 1u : 0u});
    Sum += m.Time;
  }
};

RunOutcome RunJob(const JobCase& job, ScanPath path, MoveListener* listener = nullptr) {
  RunOutcome outcome;
  TempFolder folder;
  const std::string picture = (folder.Path() / "picture.bmp").string();
  WriteBinaryFile(picture, job.Picture);
  Job run;
  LoadPostProcessorText(job.PostProcessor, "job.pkp", run.PostProcessor);
  run.PicturePath = picture;
  run.PictureName = "picture.bmp";
  run.Parameters = job.Parameters;
  run.Output = (folder.Path() / "part").string();
  RunOptions options;
  options.Path = path;
  options.Reading = job.Reading;
  options.ListenBeside = job.ListenBeside;
  options.Text = job.Text;
  options.TimeTravel = false;
  RunContext state = PrepareJob(run);
  try {
    RunCallbacks callbacks;
    callbacks.Moves = listener;
    const RunResult result = RunPreparedJob(run, state, options, callbacks);
    outcome.Written = result.Written;
    if (outcome.Written) outcome.Program = ReadWholeFile(result.OutputPath);
  } catch (const std::exception& e) {
    outcome.Error = e.what();
  }
  NoteRunState(state, outcome);
  return outcome;
}

TEST(FastPathTest, WritesWhatTheStraightforwardReadingWrites) {
  std::mt19937 random(20261231);
  int programs = 0, errors = 0;
  for (int i = 0; i < 450; ++i) {
    const JobCase job = RandomJob(random);
    SCOPED_TRACE("case " + std::to_string(i) + "\n" + job.PostProcessor);
    const RunOutcome fast = RunJob(job, ScanPath::Fast);
    const RunOutcome plain = RunJob(job, ScanPath::Straightforward);
    ASSERT_EQ(CompareRuns(fast, plain), "");
    (fast.Error.empty() ? programs : errors) += 1;
  }
  // Both outcomes must have been exercised for the comparison to mean anything.
  EXPECT_GT(programs, 150);
  EXPECT_GT(errors, 20);
}

// The text made by one to four formatting threads, in batches of a few moves each (so a
// pass's moves fall into several batches and a batch holds parts of several passes), is
// the straightforward reading's to the byte, with the same estimate, job variables and
// errors: the sequence number of each batch counted ahead, a failure of a later batch's
// text never shown before an earlier one's, a failure of the run's own thread (a picture
// cut short) after the failures of the moves before it.
TEST(FastPathTest, TheTextOfFormattingThreadsIsTheStraightforwardReadingsText) {
  std::mt19937 random(20270104);
  int programs = 0, errors = 0, repeated = 0, joined = 0;
  for (int i = 0; i < 600; ++i) {
    JobCase job = RandomJob(random);
    job.Text.Threads = 1 + i % 4;
    job.Text.BatchBytes = std::uniform_int_distribution<std::size_t>(1, 2000)(random);
    SCOPED_TRACE("case " + std::to_string(i) + ", " + std::to_string(job.Text.Threads) + " threads\n" +
                 job.PostProcessor);
    const RunOutcome fast = RunJob(job, ScanPath::Fast);
    const RunOutcome plain = RunJob(job, ScanPath::Straightforward);
    ASSERT_EQ(CompareRuns(fast, plain), "");
    (fast.Error.empty() ? programs : errors) += 1;
    repeated += job.Parameters.Boxes[21] ? 1 : 0;
    joined += job.Parameters.Boxes[11] ? 1 : 0;
  }
  EXPECT_GT(programs, 150);
  EXPECT_GT(errors, 25);
  EXPECT_GT(repeated, 100);
  EXPECT_GT(joined, 200);
}

// A listener hears the same moves, with the same times, on both paths, and the program
// it listens to is the one written without it.
TEST(FastPathTest, AListenerHearsTheSameMovesOnBothPathsAndChangesNoByte) {
  std::mt19937 random(77);
  int moves = 0;
  for (int i = 0; i < 200; ++i) {
    JobCase job = RandomJob(random);
    // The listener in the run's own thread and in one of its own.
    job.ListenBeside = i % 2 == 0 ? BesideThreads::Always : BesideThreads::Never;
    SCOPED_TRACE("case " + std::to_string(i) + "\n" + job.PostProcessor);
    MoveRecord fastMoves, plainMoves;
    const RunOutcome unheard = RunJob(job, ScanPath::Fast);
    const RunOutcome fast = RunJob(job, ScanPath::Fast, &fastMoves);
    const RunOutcome plain = RunJob(job, ScanPath::Straightforward, &plainMoves);
    ASSERT_EQ(CompareRuns(fast, unheard), "");
    ASSERT_EQ(CompareRuns(plain, unheard), "");
    if (!fast.Error.empty()) continue;
    ASSERT_EQ(fastMoves.Moves, plainMoves.Moves);
    if (!std::isnan(fast.TotalTime)) {
      EXPECT_EQ(fastMoves.Sum, fast.TotalTime);
      EXPECT_EQ(plainMoves.Sum, plain.TotalTime);
    }
    moves += static_cast<int>(fastMoves.Moves.size());
  }
  EXPECT_GT(moves, 1000);
}

// Stretches that end exactly where a word of 64 pixels ends, with empty words after them,
// whole words of machined pixels, and stretches across a word's end or to the row's end.
TEST(FastPathTest, StretchesAtTheEndsOfWordsAreFoundAsTheRulesFindThem) {
  const auto row = [](std::initializer_list<std::pair<int, int>> stretches) {
    std::string text(200, '1');
    for (const auto& [first, last] : stretches) {
      for (int c = first; c <= last; ++c) text[static_cast<std::size_t>(c)] = '0';
    }
    return text;
  };
  JobCase job;
  job.Picture = BuildBmp(OneBitBmp({row({{60, 63}}), row({{0, 127}}), row({{120, 199}}), row({{63, 64}, {191, 191}}),
                                    row({{128, 191}, {199, 199}}), row({{0, 0}, {64, 64}, {127, 128}})}));
  job.PostProcessor = "{format\r\n[ext]nc\r\n[seq]N|1|1|\r\n}\r\n{header\r\n[n] start\r\n}\r\n"
                      "{moving\r\nifym\r\n[n] Y[ya]\r\nendym\r\n[n] X[xa]\r\nifsl\r\n[n] SL[sl]\r\nendsl\r\n}\r\n"
                      "{pgmend\r\n[n] end\r\n}\r\n";
  for (const int scan : {6, 7, 8}) {
    for (const bool white : {false, true}) {
      for (const bool join : {false, true}) {
        SCOPED_TRACE("scan box " + std::to_string(scan) + (white ? ", white" : ", black") +
                     (join ? ", joined" : ", points"));
        ParameterSet& p = job.Parameters;
        p = DefaultParameters();
        for (int box = 1; box <= 24; ++box) p.Boxes[box] = false;
        p.Boxes[1] = p.Boxes[13] = p.Boxes[16] = true;
        p.Boxes[scan] = true;
        p.Boxes[white ? 9 : 10] = true;
        p.Boxes[join ? 11 : 12] = true;
        const RunOutcome fast = RunJob(job, ScanPath::Fast);
        const RunOutcome plain = RunJob(job, ScanPath::Straightforward);
        ASSERT_EQ(fast.Error, "");
        EXPECT_EQ(CompareRuns(fast, plain), "");
        EXPECT_EQ(fast.TotalTime, plain.TotalTime);
      }
    }
  }
}

// A whole run as the program makes it, with the threads it starts by default: a picture
// of several bands, read ahead by the reading threads, and a program of many blocks,
// written behind the run, and a listener that hears the moves from a thread of its own.
TEST(FastPathTest, ARunWithItsHelperThreadsWritesWhatTheStraightforwardReadingWrites) {
  std::mt19937 random(5);
  std::vector<std::string> rows;
  for (int r = 0; r < 300; ++r) {
    std::string row(2048, '1');
    for (char& pixel : row) pixel = random() % 40 == 0 ? '0' : '1';
    rows.push_back(row);
  }
  JobCase job;
  job.Picture = BuildBmp(OneBitBmp(rows));
  job.PostProcessor = ReadWholeFile(std::string(PELK_SOURCE_DIR) + "/examples/iso-numbered.pkp");
  {
    // The reading threads start: the picture has more than one band.
    TempFolder folder;
    const std::string path = (folder.Path() / "picture.bmp").string();
    WriteBinaryFile(path, job.Picture);
    const ReadOnlyFile file(path);
    ReadOnlyFileBuffer buffer(file);
    std::istream stream(&buffer);
    const BitmapHeaderInfo info = ReadBitmapHeader(stream, "picture.bmp");
    RowStretchReader reader(file, info, "picture.bmp", MachinedBitsOf(info, false));
    EXPECT_EQ(reader.Workers() > 0, UsableProcessors() > 1);
  }
  for (const bool join : {false, true}) {
    SCOPED_TRACE(join ? "joined" : "points");
    job.Parameters = DefaultParameters();
    job.Parameters.Boxes[11] = join;
    job.Parameters.Boxes[12] = !join;
    job.Parameters.Boxes[6] = true;  // alternating
    job.Parameters.Boxes[7] = job.Parameters.Boxes[8] = false;
    job.Parameters.Boxes[21] = true;  // every row a second time
    job.Parameters.Edits[7] = "0.25";
    // A listener too, which hears the moves from a thread of its own in many batches.
    MoveRecord fastMoves, plainMoves;
    const RunOutcome fast = RunJob(job, ScanPath::Fast, &fastMoves);
    const RunOutcome plain = RunJob(job, ScanPath::Straightforward, &plainMoves);
    ASSERT_EQ(fast.Error, "");
    // Writing behind starts: the program takes many blocks.
    EXPECT_GT(fast.Program.size(), std::size_t{4} << 18);
    EXPECT_EQ(CompareRuns(fast, plain), "");
    EXPECT_EQ(fast.TotalTime, plain.TotalTime);
    EXPECT_GT(fastMoves.Moves.size(), std::size_t{20000});
    EXPECT_EQ(fastMoves.Moves, plainMoves.Moves);
    EXPECT_EQ(fastMoves.Sum, fast.TotalTime);
  }
}

// What the job variable would show for the value, and what FormatCoordinate shows (or
// the errors of either).
std::pair<std::string, std::string> ReferenceAndShown(double value, const NumberFormat& format) {
  const auto textOrError = [](auto&& make) {
    try {
      return std::string(make());
    } catch (const std::exception& e) {
      return std::string("error: ") + e.what();
    }
  };
  const auto reference = [&] {
    return FormatNumber(format.ScaleExponent, format.Decimals, ParseNumber(FormatGeneral(value)));
  };
  return {textOrError(reference), textOrError([&] { return FormatCoordinate(value, format); })};
}

TEST(FormatCoordinateTest, ShowsWhatTheJobVariableWouldShow) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0, 1);
  const double pitches[] = {0.5, 0.1, 0.3, 0.07, 2.54, 1e-5, 0.125, 1.0 / 3};
  for (int i = 0; i < 100000; ++i) {
    const double pitch = pitches[i % 8];
    const double offset = -static_cast<double>(static_cast<long double>(random() % 70000) * pitch) / 2;
    const double value = i % 11 == 0 ? (unit(random) - 0.5) * std::pow(10.0, static_cast<int>(random() % 40) - 20)
                                     : static_cast<double>(static_cast<long double>(random() % 65536) * pitch + offset);
    const NumberFormat format{static_cast<int>(random() % 10), static_cast<int>(random() % 10)};
    const auto [expected, actual] = ReferenceAndShown(value, format);
    ASSERT_EQ(actual, expected) << std::hexfloat << value << " x" << format.ScaleExponent << " d" << format.Decimals;
  }
  // Zero of either sign, scaled or not, and values at the ends of the positional layout.
  for (const double value : {0.0, -0.0, 1e-4, 9.5e-5, 1e14, 1e15, -123456789012.345}) {
    for (const NumberFormat format : {NumberFormat{0, 3}, NumberFormat{3, 0}, NumberFormat{9, 9}, NumberFormat{2, 5}}) {
      const auto [expected, actual] = ReferenceAndShown(value, format);
      EXPECT_EQ(actual, expected) << value << " x" << format.ScaleExponent << " d" << format.Decimals;
    }
  }
}

TEST(FormatCoordinateTest, AValueThatIsNoNumberFailsAsTheJobVariableWould) {
  // An infinite X from a shift beyond the range of a double (found by fuzzing).
  const NumberFormat format{0, 3};
  struct Case {
    double Value;
    const char* Message;
  };
  for (Case c : {Case{HUGE_VAL, "'INF' is not a valid floating point value"},
                 Case{-HUGE_VAL, "'-INF' is not a valid floating point value"},
                 Case{std::nan(""), "'NAN' is not a valid floating point value"}}) {
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(ThrownMessage<ConvertError>([&] { FormatCoordinate(c.Value, format); }), c.Message);
  }
}

}  // namespace
}  // namespace pelk
