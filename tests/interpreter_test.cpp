// Runs the sample post-processors of examples/ end to end: pelk-gen writes a program
// for a sample picture, a real G-code interpreter (rs274 from linuxcnc-uspace) reads it,
// and the tool path it reports must machine exactly the picture's black pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "testing/pbm.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

namespace fs = std::filesystem;

constexpr double Tolerance = 1e-6;

/// The job's values, given to pelk-gen explicitly so that the expectations do not hang
/// on its defaults; chosen apart from one another so that a template that prints the
/// wrong variable moves to a wrong place or at a wrong feed.
struct JobValues {
  double Pitch = 0.5;
  double SafeZ = 3;
  double DepthZ = -0.75;
  double HomeZ = 25;
  double FeedXY = 250;
  double FeedZ = 120;
  double SpindleSpeed = 9000;
  double DwellTime = 0.25;
  bool Dwell = false;
};

// ---------------------------------------------------------------------------------------
// Running programs

/// The word as one single-quoted shell word.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

/// Runs a shell command; the exit status, or -1 when it did not exit normally.
int RunShell(const std::string& command) {
  const int raw = std::system(command.c_str());
#ifdef _WIN32
  return raw;
#else
  if (raw == -1 || !WIFEXITED(raw)) return -1;
  return WEXITSTATUS(raw);
#endif
}

/// The executable of that name in a folder of PATH; empty when there is none.
fs::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::istringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) continue;
    const fs::path candidate = fs::path(folder) / name;
    std::error_code error;
    const fs::file_status status = fs::status(candidate, error);
    if (!error && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_exec) != fs::perms::none) {
      return candidate;
    }
  }
  return {};
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// ---------------------------------------------------------------------------------------
// The interpreter's canonical machine commands

/// One line of `rs274 -g` output, such as
/// "   12 N..... STRAIGHT_TRAVERSE(1.0000, 2.0000, 3.0000, 0.0000, 0.0000, 0.0000)".
struct CanonCall {
  std::string Name;
  std::string Arguments;  // the text between the parentheses
  std::string Line;       // the whole line, for messages
};

/// Reads one output line; false when it has not the form above.
bool ParseCanonLine(const std::string& line, CanonCall& call) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) return false;
  at = line.find_first_not_of("0123456789", at);
  if (at == std::string::npos || line[at] != ' ') return false;
  at = line.find_first_not_of(' ', at);
  // "N....." or the block's N word, padded to six characters; a longer N word runs
  // straight into the command's name.
  if (at == std::string::npos || line[at] != 'N') return false;
  at = line.find_first_not_of("0123456789.", at + 1);
  if (at == std::string::npos) return false;
  at = line.find_first_not_of(' ', at);
  const std::size_t open = line.find('(', at);
  if (at == std::string::npos || open == std::string::npos || line.back() != ')') return false;
  call.Name = line.substr(at, open - at);
  call.Arguments = line.substr(open + 1, line.size() - open - 2);
  call.Line = line;
  return !call.Name.empty() &&
         std::all_of(call.Name.begin(), call.Name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}

/// The numbers of a call's comma-separated arguments; false if one is no number.
bool Numbers(const CanonCall& call, std::vector<double>& numbers) {
  numbers.clear();
  std::istringstream in(call.Arguments);
  std::string item;
  while (std::getline(in, item, ',')) {
    const std::size_t first = item.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    double value = 0;
    const char* begin = item.data() + first;
    const char* end = item.data() + item.size();
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end) return false;
    numbers.push_back(value);
  }
  return true;
}

struct InterpreterRun {
  std::vector<CanonCall> Calls;
  std::vector<std::string> Faults;  // errors, warnings and notes; empty when the program was accepted
};

/// Runs `rs274 -g` on a program. rs274 reports an error by exit status 1 with the message
/// and the offending block on standard error (after its "executing"), and it stops there;
/// it also writes notes and warnings as COMMENT("interpreter: ...") among the commands
/// (a missing closing %, a redundant mode change), which count as faults here as well.
InterpreterRun RunInterpreter(const fs::path& rs274, const fs::path& program, const fs::path& folder) {
  InterpreterRun run;
  const fs::path out = folder / "canon.txt";
  const fs::path err = folder / "rs274-errors.txt";
  // rs274 keeps its tool table in a file in the home folder; a home of its own keeps
  // interpreters that run at the same time apart.
  const int status = RunShell("HOME=" + Quoted(folder.string()) + " " + Quoted(rs274.string()) + " -g " + Quoted(program.string()) + " < /dev/null > " +
                              Quoted(out.string()) + " 2> " + Quoted(err.string()));
  std::string errors;
  for (const std::string& line : Lines(ReadBinaryFile(err))) {
    if (!line.empty() && line != "executing") errors += (errors.empty() ? "" : " | ") + line;
  }
  if (status != 0) {
    run.Faults.push_back("rs274 exit status " + std::to_string(status) + ": " + errors);
  } else if (!errors.empty()) {
    run.Faults.push_back("rs274 reported: " + errors);
  }
  bool ended = false;
  for (const std::string& line : Lines(ReadBinaryFile(out))) {
    if (line.empty()) continue;
    CanonCall call;
    if (!ParseCanonLine(line, call)) {
      run.Faults.push_back("unreadable interpreter output: " + line);
      continue;
    }
    if (call.Name == "COMMENT" && call.Arguments.starts_with("\"interpreter:")) {
      run.Faults.push_back("interpreter note: " + line);
    }
    if (call.Name == "PROGRAM_END") ended = true;
    run.Calls.push_back(std::move(call));
  }
  if (!ended) run.Faults.push_back("the program never reached its end (no PROGRAM_END)");
  return run;
}

// ---------------------------------------------------------------------------------------
// Following the tool

using Pixel = std::pair<long long, long long>;  // column, row from the top

struct Machining {
  std::map<Pixel, int> Hits;  // every machined pixel and how often it was machined
  std::vector<std::string> Faults;
};

/// Follows the tool through the interpreter's commands. A plunge is a feed straight down
/// to the drilling depth; a stroke is a feed along X at that depth. Every other move must
/// stay at or above the safety level, or be a move straight up. Plunges and strokes need
/// the spindle turning at the job's speed, the job's Z and XY feeds, and with the dwell
/// on a dwell of the job's time after every plunge (and no dwell otherwise).
Machining TraceMachining(const std::vector<CanonCall>& calls, const JobValues& job, long long pictureHeight) {
  Machining result;
  double x = 0, y = 0, z = 0;  // where rs274 starts
  double feed = 0, spindleSpeed = 0;
  bool spindleOn = false;
  bool setUpDone = false;  // the interpreter's own set-up ends with its first ON_RESET
  bool programChoseMm = false;
  bool unitsMm = true;
  bool awaitingDwell = false;
  const auto near = [](double a, double b) { return std::abs(a - b) < Tolerance; };
  const auto fault = [&](const std::string& what, const CanonCall& call) {
    result.Faults.push_back(what + ": " + call.Line);
  };
  const auto hit = [&](double px, double py, const CanonCall& call) {
    const double column = px / job.Pitch;
    const double rowFromBottom = py / job.Pitch;
    if (std::abs(column - std::round(column)) * job.Pitch > Tolerance ||
        std::abs(rowFromBottom - std::round(rowFromBottom)) * job.Pitch > Tolerance) {
      fault("machines off the pixel grid at X " + std::to_string(px) + " Y " + std::to_string(py), call);
      return;
    }
    ++result.Hits[{std::llround(column), pictureHeight - 1 - std::llround(rowFromBottom)}];
  };
  const auto cutting = [&](double expectedFeed, const char* kind, const CanonCall& call) {
    if (!spindleOn) fault(std::string(kind) + " with the spindle stopped", call);
    if (!near(spindleSpeed, job.SpindleSpeed)) fault(std::string(kind) + " at spindle speed " + std::to_string(spindleSpeed), call);
    if (!near(feed, expectedFeed)) fault(std::string(kind) + " at feed " + std::to_string(feed), call);
  };

  std::vector<double> n;
  for (const CanonCall& call : calls) {
    const std::string& name = call.Name;
    if (name == "ON_RESET") {
      setUpDone = true;
    } else if (name == "USE_LENGTH_UNITS") {
      unitsMm = call.Arguments == "CANON_UNITS_MM";
      if (setUpDone && unitsMm) programChoseMm = true;
    } else if (name == "SET_FEED_RATE") {
      if (Numbers(call, n) && n.size() == 1) feed = n[0];
    } else if (name == "SET_SPINDLE_SPEED") {
      if (Numbers(call, n) && !n.empty()) spindleSpeed = n.back();
    } else if (name == "START_SPINDLE_CLOCKWISE" || name == "START_SPINDLE_COUNTERCLOCKWISE") {
      spindleOn = true;
    } else if (name == "STOP_SPINDLE_TURNING") {
      spindleOn = false;
    } else if (name == "DWELL") {
      if (!job.Dwell) {
        fault("dwell although the dwell is off", call);
      } else if (!awaitingDwell) {
        fault("dwell that follows no plunge", call);
      } else if (!Numbers(call, n) || n.size() != 1 || !near(n[0], job.DwellTime)) {
        fault("dwell of the wrong time", call);
      }
      awaitingDwell = false;
    } else if (name == "STRAIGHT_TRAVERSE" || name == "STRAIGHT_FEED") {
      if (!Numbers(call, n) || n.size() < 3) {
        fault("unreadable move", call);
        continue;
      }
      const double nx = n[0], ny = n[1], nz = n[2];
      const bool isFeed = name == "STRAIGHT_FEED";
      const bool movesXY = !near(nx, x) || !near(ny, y);
      const auto aboveSafe = [&](double level) { return level >= job.SafeZ - Tolerance; };
      if (!unitsMm || !programChoseMm) fault("move without the program choosing millimetres (G21)", call);
      if (awaitingDwell) fault("no dwell after the plunge before this move", call);
      awaitingDwell = false;
      if (!movesXY && near(nz, z)) {
        // stays where it is
      } else if (aboveSafe(z) && aboveSafe(nz)) {
        // a move above the work
      } else if (!movesXY && nz > z) {
        // straight up
      } else if (isFeed && !movesXY && near(nz, job.DepthZ) && z > nz) {
        cutting(job.FeedZ, "plunge", call);
        hit(nx, ny, call);
        awaitingDwell = job.Dwell;
      } else if (isFeed && near(z, job.DepthZ) && near(nz, job.DepthZ) && near(ny, y)) {
        cutting(job.FeedXY, "stroke", call);
        const double pitches = std::abs(nx - x) / job.Pitch;
        const long long steps = std::llround(pitches);
        if (std::abs(pitches - static_cast<double>(steps)) * job.Pitch > Tolerance) {
          fault("stroke whose length is no whole number of pitches", call);
        }
        const double direction = nx > x ? 1.0 : -1.0;
        for (long long k = 1; k <= steps; ++k) hit(x + direction * static_cast<double>(k) * job.Pitch, y, call);
      } else {
        fault("unexpected move from X " + std::to_string(x) + " Y " + std::to_string(y) + " Z " + std::to_string(z),
              call);
      }
      x = nx;
      y = ny;
      z = nz;
    } else if (name.ends_with("_FEED") || name.ends_with("_TRAVERSE") || name == "STRAIGHT_PROBE" ||
               name == "RIGID_TAP") {
      fault("a kind of move that no sample writes", call);
    }
  }
  if (awaitingDwell) result.Faults.push_back("no dwell after the last plunge");
  if (z < job.SafeZ - Tolerance) result.Faults.push_back("the program ends below the safety level");
  return result;
}

/// Differences between the machined pixels and the black ones of the truth; empty when
/// every black pixel was machined exactly once and nothing else.
std::string CompareWithTruth(const std::map<Pixel, int>& hits, const std::vector<std::string>& truth) {
  std::vector<Pixel> missing, extra, repeated;
  for (std::size_t row = 0; row < truth.size(); ++row) {
    for (std::size_t column = 0; column < truth[row].size(); ++column) {
      const Pixel pixel{static_cast<long long>(column), static_cast<long long>(row)};
      if (truth[row][column] == '1' && !hits.contains(pixel)) missing.push_back(pixel);
    }
  }
  for (const auto& [pixel, count] : hits) {
    const auto [column, row] = pixel;
    const bool black = row >= 0 && row < static_cast<long long>(truth.size()) && column >= 0 &&
                       column < static_cast<long long>(truth[static_cast<std::size_t>(row)].size()) &&
                       truth[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '1';
    if (!black) extra.push_back(pixel);
    if (count > 1) repeated.push_back(pixel);
  }
  std::string report;
  const auto list = [&report](const char* what, const std::vector<Pixel>& pixels) {
    if (pixels.empty()) return;
    report += std::to_string(pixels.size()) + " " + what + " (column, row from the top):";
    for (std::size_t i = 0; i < pixels.size() && i < 10; ++i) {
      report += " (" + std::to_string(pixels[i].first) + ", " + std::to_string(pixels[i].second) + ")";
    }
    report += pixels.size() > 10 ? " ...\n" : "\n";
  };
  list("black pixels not machined", missing);
  list("machined pixels that are not black", extra);
  list("pixels machined more than once", repeated);
  return report;
}

std::string Joined(const std::vector<std::string>& faults) {
  std::string text;
  for (std::size_t i = 0; i < faults.size() && i < 10; ++i) text += faults[i] + "\n";
  if (faults.size() > 10) text += "... and " + std::to_string(faults.size() - 10) + " more\n";
  return text;
}

class InterpreterFixture {
 protected:
  /// Finds rs274; a missing interpreter fails the test, it never skips it.
  void FindInterpreter() {
    Rs274 = FindOnPath("rs274");
    ASSERT_FALSE(Rs274.empty()) << "The G-code interpreter rs274 was not found on PATH. Install the Debian package "
                                   "linuxcnc-uspace (sudo apt-get install linuxcnc-uspace; the project's test "
                                   "script installs it) and run the tests again.";
  }

  fs::path Rs274;
  TempFolder Folder;
};

// ---------------------------------------------------------------------------------------
// The checks themselves, on programs written by hand

class InterpreterCheckTest : public ::testing::Test, protected InterpreterFixture {
 protected:
  void SetUp() override { FindInterpreter(); }
};

TEST_F(InterpreterCheckTest, RefusedProgramsAndInterpreterNotesAreFaults) {
  struct Case {
    const char* Program;
    const char* Fault;  // part of the expected fault; empty: accepted
  };
  for (const Case& c : {
           Case{"G21 G90\r\nG0 X1\r\nM30\r\n", ""},
           Case{"G21 G90\r\nG1 X1\r\nM30\r\n", "rs274 exit status 1: Cannot do g1 with zero feed rate"},
           Case{"G21 G90\r\nG0 X1 Y\r\nM30\r\n", "rs274 exit status 1"},
           Case{"G21 G90\r\nG0 X1\r\n", "rs274 exit status 1: File ended with no percent sign or program end"},
           Case{"%\r\nG21 G90\r\nM30\r\n", "interpreter note"},         // no closing %
           Case{"G21 G90 G80\r\nM30\r\n", "interpreter note"},          // a redundant mode change
           Case{"(A (B))\r\nG21\r\nM30\r\n", "Nested comment found"},   // a name with parentheses
       }) {
    SCOPED_TRACE(c.Program);
    const fs::path program = Folder.Path() / "check.ngc";
    WriteBinaryFile(program, c.Program);
    const InterpreterRun run = RunInterpreter(Rs274, program, Folder.Path());
    if (*c.Fault == '\0') {
      EXPECT_TRUE(run.Faults.empty()) << Joined(run.Faults);
    } else {
      EXPECT_TRUE(std::any_of(run.Faults.begin(), run.Faults.end(),
                              [&](const std::string& f) { return f.find(c.Fault) != std::string::npos; }))
          << Joined(run.Faults);
    }
  }
}

TEST_F(InterpreterCheckTest, MovesThatMachineWrongOrDangerouslyAreFaults) {
  // A two-row picture; the start below puts the tool at the safety level with the
  // spindle turning at the job's speed.
  const std::string start = "G21 G90\r\nS9000 M3\r\nG0 Z3\r\n";
  struct Case {
    const char* Moves;
    bool Dwell;
    const char* Fault;  // part of the expected fault; empty: none, and pixel (1, 0) machined
  };
  for (const Case& c : {
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG0 Z3\r\n", false, ""},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG4 P0.25\r\nG0 Z3\r\n", true, ""},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG0 Z3\r\n", true, "no dwell after the plunge"},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG4 P0.25\r\nG0 Z3\r\n", false, "dwell although"},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F250\r\nG0 Z3\r\n", false, "plunge at feed"},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.5 F120\r\nG0 Z3\r\n", false, "unexpected move"},  // another depth
           Case{"G0 X0.5 Y0.5\r\nG0 Z1\r\nG0 Z3\r\n", false, "unexpected move"},          // below safety level
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG0 X1\r\nG0 Z3\r\n", false, "unexpected move"},  // rapid at depth
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG1 X0.7 F250\r\nG0 Z3\r\n", false, "no whole number"},
           Case{"G0 X0.5 Y0.5\r\nM5\r\nG1 Z-0.75 F120\r\nG0 Z3\r\n", false, "spindle stopped"},
           Case{"G0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\n", false, "ends below the safety level"},
           Case{"G20\r\nG0 X0.5 Y0.5\r\nG1 Z-0.75 F120\r\nG0 Z3\r\n", false, "millimetres"},
       }) {
    SCOPED_TRACE(c.Moves);
    const fs::path program = Folder.Path() / "check.ngc";
    WriteBinaryFile(program, start + c.Moves + "M30\r\n");
    const InterpreterRun run = RunInterpreter(Rs274, program, Folder.Path());
    ASSERT_TRUE(run.Faults.empty()) << Joined(run.Faults);
    JobValues job;
    job.Dwell = c.Dwell;
    const Machining machining = TraceMachining(run.Calls, job, 2);
    if (*c.Fault == '\0') {
      EXPECT_TRUE(machining.Faults.empty()) << Joined(machining.Faults);
      EXPECT_EQ(machining.Hits, (std::map<Pixel, int>{{{1, 0}, 1}}));
    } else {
      EXPECT_TRUE(std::any_of(machining.Faults.begin(), machining.Faults.end(),
                              [&](const std::string& f) { return f.find(c.Fault) != std::string::npos; }))
          << Joined(machining.Faults);
    }
  }
}

TEST(CompareWithTruthTest, NamesMissingExtraAndRepeatedPixels) {
  const std::vector<std::string> truth = {"10", "01"};
  EXPECT_EQ(CompareWithTruth({{{0, 0}, 1}, {{1, 1}, 1}}, truth), "");
  const std::string report = CompareWithTruth({{{0, 0}, 2}, {{0, 1}, 1}}, truth);
  EXPECT_NE(report.find("1 black pixels not machined (column, row from the top): (1, 1)"), std::string::npos) << report;
  EXPECT_NE(report.find("1 machined pixels that are not black (column, row from the top): (0, 1)"), std::string::npos)
      << report;
  EXPECT_NE(report.find("1 pixels machined more than once (column, row from the top): (0, 0)"), std::string::npos)
      << report;
}

// ---------------------------------------------------------------------------------------
// Controllers whose dialect rs274 does not read as it stands

/// The words of a block outside its comments ("(...)" and after ";"), in capitals.
std::vector<std::string> WordsOf(const std::string& line) {
  std::string code;
  int depth = 0;
  for (char c : line) {
    if (c == ';' && depth == 0) break;
    if (c == '(') ++depth;
    if (depth == 0) code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == ')' && depth > 0) --depth;
  }
  std::vector<std::string> words;
  for (std::size_t i = 0; i < code.size();) {
    if (code[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < code.size() && code[end] != ' ' && !std::isalpha(static_cast<unsigned char>(code[end]))) ++end;
    words.push_back(code.substr(i, end - i));
    i = end;
  }
  return words;
}

/// What a block of a controller's program may not hold, by the controller's own manual;
/// empty when the block is fine.
using BlockRule = std::string (*)(const std::vector<std::string>& words, const std::string& line);

// grbl 1.1 reads G0 G1 G4 G17 G21 G90 (among others), M2 to M5, M7 to M9, F S X Y Z P and
// N; it refuses M6 and has no canned cycles, no % and no O words.
std::string GrblRule(const std::vector<std::string>& words, const std::string&) {
  static const std::vector<std::string> known = {"G0", "G1", "G4", "G17", "G21", "G90", "M2",
                                                 "M3", "M4", "M5", "M8", "M9"};
  for (const std::string& word : words) {
    if (word[0] == 'G' || word[0] == 'M') {
      const std::string normal = word.substr(0, 1) + std::to_string(std::atoi(word.c_str() + 1));
      if (std::find(known.begin(), known.end(), normal) == known.end()) return "grbl does not read " + word;
    } else if (std::string("FSXYZP").find(word[0]) == std::string::npos) {
      return "grbl does not read the word " + word;
    }
  }
  return "";
}

// Marlin reads one G or M command a line, with its parameters; M30 deletes a file on the
// SD card and there is no program end; comments only after ";".
std::string MarlinRule(const std::vector<std::string>& words, const std::string& line) {
  if (line.find('(') != std::string::npos && line.find(';') > line.find('(')) return "a comment in parentheses";
  if (words.empty()) return "";
  if (words[0][0] != 'G' && words[0][0] != 'M') return "no G or M command first";
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (words[i][0] == 'G' || words[i][0] == 'M') return "a second command on the line";
    if (std::string("FSXYZP").find(words[i][0]) == std::string::npos) return "Marlin does not take " + words[i];
  }
  for (const char* refused : {"M2", "M02", "M30", "M6", "M06"}) {
    if (words[0] == refused) return std::string("Marlin does not end programs with ") + refused;
  }
  return "";
}

// A numbered program: % first and last, O and a four-digit number, every block numbered;
// coordinates in micrometres without a decimal point; the dwell G04 X in seconds, with one.
std::string FanucRule(const std::vector<std::string>& words, const std::string& line) {
  if (line == "%" || line.rfind("O1000 (", 0) == 0) return "";
  if (words.empty() || words[0][0] != 'N') return "a block without a sequence number";
  const bool dwell = std::find(words.begin(), words.end(), "G04") != words.end();
  for (const std::string& word : words) {
    if (std::string("XYZ").find(word[0]) == std::string::npos) continue;
    if (dwell != (word.find('.') != std::string::npos)) return "the decimal point of " + word;
  }
  return "";
}

struct Dialect {
  const char* PostProcessor;
  BlockRule Rule;
  double CoordinateScale;  // what the program's X, Y and Z are multiplied by to give mm
  std::vector<std::pair<std::string, std::string>> Replacements;  // to rs274's dialect
  const char* Ending;                                            // added at the end for rs274
};

const std::vector<Dialect>& Dialects() {
  static const std::vector<Dialect> dialects = {
      {"grbl.pkp", GrblRule, 1, {}, ""},
      {"marlin.pkp", MarlinRule, 1, {{"G4 S", "G4 P"}}, "M2\r\n"},
      {"fanuc.pkp", FanucRule, 0.001, {{"G04 X", "G4 P"}}, ""},
  };
  return dialects;
}

/// The faults of a program by its controller's rules, and the program as rs274 reads the
/// same commands.
std::vector<std::string> CheckDialect(const std::string& postProcessor, std::string& program) {
  std::vector<std::string> faults;
  const auto dialect = std::find_if(Dialects().begin(), Dialects().end(),
                                    [&](const Dialect& d) { return postProcessor == d.PostProcessor; });
  if (dialect == Dialects().end()) return faults;
  std::string translated;
  for (std::string line : Lines(program)) {
    if (const std::string fault = dialect->Rule(WordsOf(line), line); !fault.empty()) {
      faults.push_back(fault + ": " + line);
    }
    for (const auto& [from, to] : dialect->Replacements) {
      if (const std::size_t at = line.find(from); at != std::string::npos) line.replace(at, from.size(), to);
    }
    if (dialect->CoordinateScale != 1 && line.find('(') == std::string::npos) {
      std::string scaled;
      for (const std::string& word : WordsOf(line)) {
        std::string text = word;
        if (std::string("XYZ").find(word[0]) != std::string::npos) {
          std::ostringstream number;
          number.imbue(std::locale::classic());
          number << std::atof(word.c_str() + 1) * dialect->CoordinateScale;
          text = word.substr(0, 1) + number.str();
        }
        scaled += (scaled.empty() ? "" : " ") + text;
      }
      line = scaled;
    }
    translated += line + "\r\n";
  }
  program = translated + dialect->Ending;
  return faults;
}

TEST(DialectTest, EachControllerRefusesWhatItsManualRefuses) {
  struct Case {
    const char* PostProcessor;
    const char* Program;
    const char* Fault;  // part of the expected fault; empty: none
  };
  for (const Case& c : {
           Case{"grbl.pkp", "; (any) text\r\nG21 G90 G17\r\nM03 S9000\r\nG4 P0.25\r\nM2\r\n", ""},
           Case{"grbl.pkp", "T1 M6\r\n", "grbl does not read the word T1"},
           Case{"grbl.pkp", "G81 X1 Y1 Z-1 R1\r\n", "grbl does not read G81"},
           Case{"grbl.pkp", "%\r\n", "grbl does not read the word %"},
           Case{"marlin.pkp", "; a (note\r\nG21\r\nG90\r\nM3 S200\r\nG4 S0.25\r\n", ""},
           Case{"marlin.pkp", "G21 G90\r\n", "a second command on the line"},
           Case{"marlin.pkp", "M30\r\n", "Marlin does not end programs with M30"},
           Case{"marlin.pkp", "(name)\r\n", "a comment in parentheses"},
           Case{"fanuc.pkp", "%\r\nO1000 (PART)\r\nN1 G0 X12500 Y0\r\nN2 G04 X0.25\r\n%\r\n", ""},
           Case{"fanuc.pkp", "N1 G0 X12.5\r\n", "the decimal point of X12.5"},
           Case{"fanuc.pkp", "N1 G04 X1\r\n", "the decimal point of X1"},
           Case{"fanuc.pkp", "G0 Z2000\r\n", "a block without a sequence number"},
       }) {
    SCOPED_TRACE(c.Program);
    std::string program = c.Program;
    const std::vector<std::string> faults = CheckDialect(c.PostProcessor, program);
    if (*c.Fault == '\0') {
      EXPECT_TRUE(faults.empty()) << Joined(faults);
    } else {
      EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                              [&](const std::string& f) { return f.find(c.Fault) != std::string::npos; }))
          << Joined(faults);
    }
  }
  // What rs274 reads instead: the dwell in its own words, millimetres, a program end.
  std::string fanuc = "%\r\nO1000 (PART)\r\nN1 G0 X12500 Y-250 Z3000\r\nN2 G04 X0.25\r\n%\r\n";
  CheckDialect("fanuc.pkp", fanuc);
  EXPECT_EQ(fanuc, "%\r\nO1000 (PART)\r\nN1 G0 X12.5 Y-0.25 Z3\r\nN2 G4 P0.25\r\n%\r\n");
  std::string marlin = "G4 S0.25\r\n";
  CheckDialect("marlin.pkp", marlin);
  EXPECT_EQ(marlin, "G4 P0.25\r\nM2\r\n");
}

// ---------------------------------------------------------------------------------------
// The sample post-processors

struct SampleRun {
  const char* PostProcessor;  // in examples/
  const char* Picture;        // in tests/data/bmp-samples/, with its .pbm truth beside it
  const char* Join;           // --join
  bool Dwell;                 // --dwell
  const char* Direction;      // --direction
  const char* Name;           // the test's name
};

void PrintTo(const SampleRun& s, std::ostream* out) {
  *out << s.PostProcessor << " on " << s.Picture << ", --join " << s.Join << " --dwell " << (s.Dwell ? "on" : "off")
       << " --direction " << s.Direction;
}

class SamplePostProcessorTest : public ::testing::TestWithParam<SampleRun>, protected InterpreterFixture {
 protected:
  void SetUp() override { FindInterpreter(); }
};

/// The text of a number as pelk-gen's options take it.
std::string NumberText(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

/// Has pelk-gen write `output`.* for the job with the sample post-processor, `extra`
/// options after the job's; what it printed is left in `printed`. The free texts hold
/// parentheses and a semicolon: no sample may let them break a block.
void RunPelkGen(const fs::path& picture, const fs::path& postProcessor, const fs::path& output, const JobValues& job,
                const std::string& extra, std::string& printed) {
  const fs::path generatorOutput = output.parent_path() / (output.filename().string() + "-pelk-gen.txt");
  const std::string command =
      Quoted(PELK_GEN_PATH) + " --messages c --picture " + Quoted(picture.string()) + " --post-processor " +
      Quoted(postProcessor.string()) + " --output " + Quoted(output.string()) + " --dwell " +
      (job.Dwell ? "on" : "off") + " --pitch " + NumberText(job.Pitch) + " --safe-z " + NumberText(job.SafeZ) +
      " --depth-z " + NumberText(job.DepthZ) + " --home-z " + NumberText(job.HomeZ) + " --feed-xy " +
      NumberText(job.FeedXY) + " --feed-z " + NumberText(job.FeedZ) + " --spindle-speed " +
      NumberText(job.SpindleSpeed) + " --dwell-time " + NumberText(job.DwellTime) + " --tool 1 --free-text-1 " +
      Quoted("(note") + " --free-text-2 " + Quoted("a) ; b") + " " + extra + " > " + Quoted(generatorOutput.string()) +
      " 2>&1";
  const int status = RunShell(command);
  printed = ReadBinaryFile(generatorOutput);
  ASSERT_EQ(status, 0) << command << "\n" << printed;
}

/// The program pelk-gen wrote as `stem`.* in `folder`, as rs274 reads it: a controller
/// whose dialect rs274 does not read is checked by its own rules first (faults into
/// `dialectFaults`), and its commands are given to rs274 in rs274's words in a file of
/// their own.
fs::path ProgramForInterpreter(const fs::path& folder, const std::string& stem, const std::string& postProcessor,
                               std::vector<std::string>& dialectFaults) {
  fs::path program;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.path().stem() == stem && entry.path().extension() != ".txt") program = entry.path();
  }
  if (program.empty()) {
    dialectFaults.push_back("pelk-gen wrote no program " + stem + ".* in " + folder.string());
    return program;
  }
  std::string text = ReadBinaryFile(program);
  dialectFaults = CheckDialect(postProcessor, text);
  if (text != ReadBinaryFile(program)) {
    program = folder / (stem + "-for-rs274.ngc");
    WriteBinaryFile(program, text);
  }
  return program;
}

TEST_P(SamplePostProcessorTest, InterpreterAcceptsItsProgramWhichMachinesExactlyTheBlackPixels) {
  const SampleRun& s = GetParam();
  const fs::path source = PELK_SOURCE_DIR;
  const fs::path postProcessor = source / "examples" / s.PostProcessor;
  const fs::path picture = source / "tests" / "data" / "bmp-samples" / (std::string(s.Picture) + ".bmp");
  const fs::path truthPath = source / "tests" / "data" / "bmp-samples" / (std::string(s.Picture) + ".pbm");
  ASSERT_TRUE(fs::exists(postProcessor)) << postProcessor;
  ASSERT_TRUE(fs::exists(picture)) << picture;
  const std::vector<std::string> truth = ReadPbmFile(truthPath);

  JobValues job;
  job.Dwell = s.Dwell;
  std::string printed;
  RunPelkGen(picture, postProcessor, Folder.Path() / "part", job,
             std::string("--join ") + s.Join + " --direction " + s.Direction, printed);
  if (HasFatalFailure()) return;

  std::vector<std::string> dialectFaults;
  const fs::path program = ProgramForInterpreter(Folder.Path(), "part", s.PostProcessor, dialectFaults);
  ASSERT_FALSE(program.empty()) << Joined(dialectFaults);
  EXPECT_TRUE(dialectFaults.empty()) << Joined(dialectFaults);

  const InterpreterRun run = RunInterpreter(Rs274, program, Folder.Path());
  ASSERT_TRUE(run.Faults.empty()) << "rs274 does not accept " << program << ":\n" << Joined(run.Faults);
  const Machining machining = TraceMachining(run.Calls, job, static_cast<long long>(truth.size()));
  EXPECT_TRUE(machining.Faults.empty()) << Joined(machining.Faults);
  EXPECT_EQ(CompareWithTruth(machining.Hits, truth), "");
}

// Points and joined strokes, dwell on and off, on a picture with single dots and runs;
// an all-black picture (every row one stroke); strokes that run towards -X; a 12-byte
// header; and one large top-down picture, joined so that it stays quick.
constexpr SampleRun SampleRuns[] = {
    {"iso-numbered.pkp", "gimp_mono__pat37x23", "no", false, "left-to-right", "IsoNumberedPoints"},
    {"iso-numbered.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "IsoNumberedPointsDwell"},
    {"iso-numbered.pkp", "gimp_mono__pat37x23", "yes", false, "left-to-right", "IsoNumberedStrokes"},
    {"iso-numbered.pkp", "gimp_mono__pat37x23", "yes", true, "left-to-right", "IsoNumberedStrokesDwell"},
    {"iso-numbered.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "IsoNumberedSolid"},
    {"iso-numbered.pkp", "imagemagick_mono-bmp3__solid8x8b", "no", false, "left-to-right", "IsoNumberedSolidPoints"},
    {"iso-numbered.pkp", "qt5_load__pat37x23", "yes", false, "alternating", "IsoNumberedAlternating"},
    {"iso-numbered.pkp", "java-imageio_topdown__draw640x480", "yes", false, "left-to-right", "IsoNumberedLarge"},
    {"hobby.pkp", "gimp_mono__pat37x23", "no", false, "left-to-right", "HobbyPoints"},
    {"hobby.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "HobbyPointsDwell"},
    {"hobby.pkp", "gimp_mono__pat37x23", "yes", false, "left-to-right", "HobbyStrokes"},
    {"hobby.pkp", "gimp_mono__pat37x23", "yes", true, "left-to-right", "HobbyStrokesDwell"},
    {"hobby.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "HobbySolid"},
    {"hobby.pkp", "imagemagick_mono-bmp3__solid8x8b", "no", false, "left-to-right", "HobbySolidPoints"},
    {"hobby.pkp", "imagemagick_mono-bmp2__pat37x23", "yes", false, "right-to-left", "HobbyRightToLeft"},
    {"hobby.pkp", "java-imageio_topdown__draw640x480", "yes", false, "left-to-right", "HobbyLarge"},
    {"program-number.pkp", "gimp_mono__pat37x23", "no", false, "left-to-right", "ProgramNumberPoints"},
    {"program-number.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "ProgramNumberPointsDwell"},
    {"program-number.pkp", "gimp_mono__pat37x23", "yes", false, "left-to-right", "ProgramNumberStrokes"},
    {"program-number.pkp", "gimp_mono__pat37x23", "yes", true, "left-to-right", "ProgramNumberStrokesDwell"},
    {"program-number.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "ProgramNumberSolid"},
    {"program-number.pkp", "imagemagick_mono-bmp3__solid8x8b", "no", false, "left-to-right",
     "ProgramNumberSolidPoints"},
    {"program-number.pkp", "netpbm_pbm__pat37x23", "yes", true, "alternating", "ProgramNumberAlternating"},
    {"program-number.pkp", "java-imageio_topdown__draw640x480", "yes", false, "left-to-right", "ProgramNumberLarge"},
    // The post-processors for named controllers.
    {"linuxcnc.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "LinuxCncPointsDwell"},
    {"linuxcnc.pkp", "gimp_mono__pat37x23", "yes", false, "alternating", "LinuxCncStrokesAlternating"},
    {"linuxcnc.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "LinuxCncSolid"},
    {"grbl.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "GrblPointsDwell"},
    {"grbl.pkp", "gimp_mono__pat37x23", "yes", false, "right-to-left", "GrblStrokesRightToLeft"},
    {"grbl.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "GrblSolid"},
    {"marlin.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "MarlinPointsDwell"},
    {"marlin.pkp", "gimp_mono__pat37x23", "yes", false, "alternating", "MarlinStrokesAlternating"},
    {"marlin.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "MarlinSolid"},
    {"mach3-mach4.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "MachPointsDwell"},
    {"mach3-mach4.pkp", "gimp_mono__pat37x23", "yes", false, "alternating", "MachStrokesAlternating"},
    {"mach3-mach4.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "MachSolid"},
    {"fanuc.pkp", "gimp_mono__pat37x23", "no", true, "left-to-right", "FanucPointsDwell"},
    {"fanuc.pkp", "gimp_mono__pat37x23", "yes", false, "alternating", "FanucStrokesAlternating"},
    {"fanuc.pkp", "imagemagick_mono-bmp3__solid8x8b", "yes", true, "left-to-right", "FanucSolid"},
    {"fanuc.pkp", "java-imageio_topdown__draw640x480", "yes", false, "left-to-right", "FanucLarge"},
};

// ---------------------------------------------------------------------------------------
// The shortest order machines what the rows order machines

/// One cut of a program as the interpreter reports it: a plunge at (x, y) and the stroke
/// along X that follows it at the depth, if any, from its smaller to its greater X, in
/// micrometres, so that a stroke machined from either end is the same cut.
struct Cut {
  long long Y, FromX, ToX;
  auto operator<=>(const Cut&) const = default;
};

/// The cuts of the interpreter's commands in program order; anything else at the depth
/// is a fault.
std::vector<Cut> CutsOf(const std::vector<CanonCall>& calls, const JobValues& job, std::vector<std::string>& faults) {
  std::vector<Cut> cuts;
  double x = 0, y = 0, z = 0;
  const auto near = [](double a, double b) { return std::abs(a - b) < Tolerance; };
  const auto micrometres = [](double v) { return std::llround(v * 1000); };
  std::vector<double> n;
  for (const CanonCall& call : calls) {
    if (call.Name != "STRAIGHT_TRAVERSE" && call.Name != "STRAIGHT_FEED") continue;
    if (!Numbers(call, n) || n.size() < 3) {
      faults.push_back("unreadable move: " + call.Line);
      continue;
    }
    const bool movesXY = !near(n[0], x) || !near(n[1], y);
    if (call.Name == "STRAIGHT_FEED" && !movesXY && near(n[2], job.DepthZ) && z > n[2]) {
      cuts.push_back({micrometres(n[1]), micrometres(n[0]), micrometres(n[0])});
    } else if (call.Name == "STRAIGHT_FEED" && near(z, job.DepthZ) && near(n[2], job.DepthZ) && near(n[1], y) &&
               !cuts.empty()) {
      Cut& cut = cuts.back();
      cut.FromX = std::min(cut.FromX, micrometres(n[0]));
      cut.ToX = std::max(cut.ToX, micrometres(n[0]));
    } else if (movesXY && (z < job.SafeZ - Tolerance || n[2] < job.SafeZ - Tolerance)) {
      faults.push_back("a move below the safety level that is no cut: " + call.Line);
    }
    x = n[0];
    y = n[1];
    z = n[2];
  }
  return cuts;
}

struct OrderRun {
  const char* PostProcessor;  // in examples/
  const char* Options;        // besides the job's and --order
  bool Dwell;
  const char* Name;
};

void PrintTo(const OrderRun& r, std::ostream* out) { *out << r.PostProcessor << " " << r.Options; }

class ShortestOrderInterpreterTest : public ::testing::TestWithParam<OrderRun>, protected InterpreterFixture {
 protected:
  void SetUp() override { FindInterpreter(); }
};

TEST_P(ShortestOrderInterpreterTest, MachinesThePlungesAndStrokesOfTheRowsOrderInAnotherOrder) {
  const OrderRun& r = GetParam();
  const fs::path source = PELK_SOURCE_DIR;
  const fs::path postProcessor = source / "examples" / r.PostProcessor;
  const fs::path picture = source / "tests" / "data" / "bmp-samples" / "gimp_mono__pat37x23.bmp";
  JobValues job;
  job.Dwell = r.Dwell;
  std::vector<Cut> cuts[2];
  std::string printed[2];
  const char* const orders[2] = {"rows", "shortest"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(orders[k]);
    RunPelkGen(picture, postProcessor, Folder.Path() / orders[k], job,
               std::string(r.Options) + " --order " + orders[k], printed[k]);
    if (HasFatalFailure()) return;
    std::vector<std::string> faults;
    const fs::path program = ProgramForInterpreter(Folder.Path(), orders[k], r.PostProcessor, faults);
    ASSERT_FALSE(program.empty()) << Joined(faults);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
    const InterpreterRun run = RunInterpreter(Rs274, program, Folder.Path());
    ASSERT_TRUE(run.Faults.empty()) << "rs274 does not accept " << program << ":\n" << Joined(run.Faults);
    cuts[k] = CutsOf(run.Calls, job, faults);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
  }
  // The order changed (else the check below would hold trivially), the cuts did not.
  EXPECT_NE(printed[1].find("Travel in the shortest order found"), std::string::npos) << printed[1];
  EXPECT_NE(cuts[0], cuts[1]);
  ASSERT_FALSE(cuts[0].empty());
  std::sort(cuts[0].begin(), cuts[0].end());
  std::sort(cuts[1].begin(), cuts[1].end());
  EXPECT_EQ(cuts[0], cuts[1]);
}

// Every sample post-processor, points and joined strokes, with the shift and the row
// repeat (whose second passes lie between the rows), every direction.
constexpr OrderRun OrderRuns[] = {
    {"iso-numbered.pkp", "--join no", false, "IsoNumberedPoints"},
    {"iso-numbered.pkp", "--join yes --apply-shift on --shift 0.2 --row-repeat on --row-repeat-offset 0.25", true,
     "IsoNumberedStrokesShiftRepeat"},
    {"hobby.pkp", "--join yes --direction alternating", false, "HobbyStrokesAlternating"},
    {"hobby.pkp", "--join no --apply-shift on --shift 0.1", true, "HobbyPointsShift"},
    {"program-number.pkp", "--join yes --direction right-to-left --row-repeat on --row-repeat-offset 0.25", false,
     "ProgramNumberStrokesRepeat"},
    {"program-number.pkp", "--join no", true, "ProgramNumberPoints"},
    {"linuxcnc.pkp", "--join yes --apply-shift on --shift 0.2", true, "LinuxCncStrokesShift"},
    {"linuxcnc.pkp", "--join no --row-repeat on --row-repeat-offset 0.25", false, "LinuxCncPointsRepeat"},
    {"grbl.pkp", "--join yes --direction alternating --row-repeat on --row-repeat-offset 0.25", false,
     "GrblStrokesAlternatingRepeat"},
    {"grbl.pkp", "--join no --apply-shift on --shift 0.1", true, "GrblPointsShift"},
    {"marlin.pkp", "--join yes --apply-shift on --shift 0.2 --row-repeat on --row-repeat-offset 0.25", true,
     "MarlinStrokesShiftRepeat"},
    {"marlin.pkp", "--join no", false, "MarlinPoints"},
    {"mach3-mach4.pkp", "--join yes --direction right-to-left", true, "MachStrokesRightToLeft"},
    {"mach3-mach4.pkp", "--join no --row-repeat on --row-repeat-offset 0.25", false, "MachPointsRepeat"},
    {"fanuc.pkp", "--join yes --apply-shift on --shift 0.2 --row-repeat on --row-repeat-offset 0.25", true,
     "FanucStrokesShiftRepeat"},
    {"fanuc.pkp", "--join no --direction alternating", false, "FanucPointsAlternating"},
};

INSTANTIATE_TEST_SUITE_P(Samples, ShortestOrderInterpreterTest, ::testing::ValuesIn(OrderRuns),
                         [](const ::testing::TestParamInfo<OrderRun>& info) { return std::string(info.param.Name); });

TEST(SampleRunsTest, EveryPostProcessorOfTheExamplesIsRun) {
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(PELK_SOURCE_DIR) / "examples")) {
    if (entry.path().extension() != ".pkp") continue;
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(std::any_of(std::begin(SampleRuns), std::end(SampleRuns),
                            [&](const SampleRun& run) { return name == run.PostProcessor; }))
        << name << " is never run through the interpreter";
    EXPECT_TRUE(std::any_of(std::begin(OrderRuns), std::end(OrderRuns),
                            [&](const OrderRun& run) { return name == run.PostProcessor; }))
        << name << " is never run through the interpreter in the shortest order";
  }
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplePostProcessorTest, ::testing::ValuesIn(SampleRuns),
                         [](const ::testing::TestParamInfo<SampleRun>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace pelk

// ---------------------------------------------------------------------------------------
// The move list against the interpreter

namespace pelk {
namespace {

struct ListedMove {
  bool Stroke = false;
  double X = 0, Y = 0, XEnd = 0;
  double Z = 0;  // the depth plunged to
};

/// The plunges and strokes that rs274 reports, in order: a plunge starts a move at its X
/// and Y; a stroke along X at the depth right after it gives the move its end.
std::vector<ListedMove> InterpretedMoves(const std::vector<CanonCall>& calls, double depth) {
  std::vector<ListedMove> moves;
  double x = 0, y = 0, z = 0;
  std::vector<double> n;
  for (const CanonCall& call : calls) {
    if (call.Name != "STRAIGHT_TRAVERSE" && call.Name != "STRAIGHT_FEED") continue;
    if (!Numbers(call, n) || n.size() < 3) continue;
    const bool sameXY = std::abs(n[0] - x) < Tolerance && std::abs(n[1] - y) < Tolerance;
    if (call.Name == "STRAIGHT_FEED" && sameXY && std::abs(n[2] - depth) < Tolerance && z > n[2]) {
      moves.push_back({false, n[0], n[1], n[0], n[2]});
    } else if (call.Name == "STRAIGHT_FEED" && !sameXY && std::abs(z - depth) < Tolerance && !moves.empty()) {
      moves.back().Stroke = true;
      moves.back().XEnd = n[0];
    }
    x = n[0], y = n[1], z = n[2];
  }
  return moves;
}

/// The lines of a --moves file after its header, checked for their form.
std::vector<ListedMove> ListedMoves(const std::string& csv, std::string& fault) {
  std::vector<ListedMove> moves;
  const std::vector<std::string> lines = Lines(csv);
  if (lines.empty() || lines[0] != "index,kind,x,y,x_end,time_s,z") fault = "no header line";
  double lastTime = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string> fields;
    std::istringstream in(lines[i]);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (fields.size() != 7 || fields[0] != std::to_string(i) || (fields[1] != "point" && fields[1] != "stroke")) {
      fault = "line " + std::to_string(i) + ": " + lines[i];
      break;
    }
    const double time = std::stod(fields[5]);
    if (time < lastTime) fault = "the time goes back at line " + std::to_string(i);
    lastTime = time;
    moves.push_back({fields[1] == "stroke", std::stod(fields[2]), std::stod(fields[3]), std::stod(fields[4]),
                     std::stod(fields[6])});
  }
  return moves;
}

class MoveListTest : public ::testing::Test, protected InterpreterFixture {
 protected:
  void SetUp() override { FindInterpreter(); }
};

TEST_F(MoveListTest, ThePlungesAndStrokesOfTheProgramAreTheMovesOfTheList) {
  const fs::path source = PELK_SOURCE_DIR;
  const fs::path picture = source / "tests/data/bmp-samples/gimp_mono__pat37x23.bmp";
  const char* const cases[] = {
      "--zero-point lower-left --direction left-to-right --join yes",
      "--zero-point lower-right --direction right-to-left --join yes",
      "--zero-point upper-right --direction alternating --join no",
      "--zero-point upper-left --direction left-to-right --join no --row-repeat on --row-repeat-offset 0.25",
      "--zero-point centre --direction alternating --join yes --row-repeat on --row-repeat-offset 0",
      "--zero-point centre --direction right-to-left --join no --apply-shift on --shift 0.1",
      "--zero-point lower-left --direction alternating --join yes --apply-shift on --shift 0.2 --row-repeat on "
      "--row-repeat-offset 0.25",
      // The order of least travel: the list is the order written.
      "--zero-point centre --direction left-to-right --join no --order shortest",
      "--zero-point upper-left --direction alternating --join yes --row-repeat on --row-repeat-offset 0.25 "
      "--order shortest",
  };
  for (const char* options : cases) {
    SCOPED_TRACE(options);
    const fs::path list = Folder.Path() / "moves.csv";
    const fs::path out = Folder.Path() / "pelk-gen.txt";
    const std::string command = Quoted(PELK_GEN_PATH) + " --picture " + Quoted(picture.string()) +
                                " --post-processor " + Quoted((source / "examples/iso-numbered.pkp").string()) +
                                " --output " + Quoted((Folder.Path() / "part").string()) + " --moves " +
                                Quoted(list.string()) + " --depth-z -0.75 " + options + " > " + Quoted(out.string()) +
                                " 2>&1";
    ASSERT_EQ(RunShell(command), 0) << ReadBinaryFile(out);
    const InterpreterRun run = RunInterpreter(Rs274, Folder.Path() / "part.nc", Folder.Path());
    ASSERT_TRUE(run.Faults.empty()) << Joined(run.Faults);
    const std::vector<ListedMove> interpreted = InterpretedMoves(run.Calls, -0.75);
    std::string fault;
    const std::vector<ListedMove> listed = ListedMoves(ReadBinaryFile(list), fault);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(listed.size(), interpreted.size());
    ASSERT_GT(listed.size(), 10u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const ListedMove& a = listed[i];
      const ListedMove& b = interpreted[i];
      ASSERT_TRUE(a.Stroke == b.Stroke && std::abs(a.X - b.X) < Tolerance && std::abs(a.Y - b.Y) < Tolerance &&
                  std::abs(a.XEnd - b.XEnd) < Tolerance && std::abs(a.Z - b.Z) < Tolerance)
          << "move " << i + 1 << ": listed " << a.Stroke << " " << a.X << " " << a.Y << " " << a.XEnd << " " << a.Z
          << ", the program machines " << b.Stroke << " " << b.X << " " << b.Y << " " << b.XEnd << " " << b.Z;
    }
  }
}

TEST_F(MoveListTest, EachDotOfDepthFromTheGreyIsPlungedToTheDepthOfTheList) {
  // Levels 37 i mod 256 over 8 x 6 points: 48 darknesses, the first black.
  std::string pgm = "P5\n8 6\n255\n";
  for (int i = 0; i < 48; ++i) pgm += static_cast<char>(i * 37 % 256);
  const fs::path picture = Folder.Path() / "grey.pgm";
  WriteBinaryFile(picture, pgm);
  const fs::path source = PELK_SOURCE_DIR;
  const fs::path list = Folder.Path() / "moves.csv";
  const fs::path out = Folder.Path() / "pelk-gen.txt";
  for (const char* options : {"--direction alternating", "--order shortest"}) {
    SCOPED_TRACE(options);
    const std::string command = Quoted(PELK_GEN_PATH) + " --picture " + Quoted(picture.string()) +
                                " --post-processor " + Quoted((source / "examples/iso-numbered.pkp").string()) +
                                " --output " + Quoted((Folder.Path() / "part").string()) + " --moves " +
                                Quoted(list.string()) + " --depth-z -0.75 --dot-depth grey --join no " + options +
                                " > " + Quoted(out.string()) + " 2>&1";
    ASSERT_EQ(RunShell(command), 0) << ReadBinaryFile(out);
    const InterpreterRun run = RunInterpreter(Rs274, Folder.Path() / "part.nc", Folder.Path());
    ASSERT_TRUE(run.Faults.empty()) << Joined(run.Faults);
    // A plunge: a feed straight down at the X and Y the tool stands at.
    std::vector<ListedMove> plunges;
    double x = 0, y = 0, z = 0;
    std::vector<double> n;
    for (const CanonCall& call : run.Calls) {
      if (call.Name != "STRAIGHT_TRAVERSE" && call.Name != "STRAIGHT_FEED") continue;
      if (!Numbers(call, n) || n.size() < 3) continue;
      if (call.Name == "STRAIGHT_FEED" && std::abs(n[0] - x) < Tolerance && std::abs(n[1] - y) < Tolerance && n[2] < z) {
        plunges.push_back({false, n[0], n[1], n[0], n[2]});
      }
      x = n[0], y = n[1], z = n[2];
    }
    std::string fault;
    const std::vector<ListedMove> listed = ListedMoves(ReadBinaryFile(list), fault);
    EXPECT_EQ(fault, "");
    ASSERT_EQ(listed.size(), plunges.size());
    ASSERT_EQ(listed.size(), 48u);  // no point is white
    for (std::size_t i = 0; i < listed.size(); ++i) {
      // The program writes Z in three decimals.
      EXPECT_TRUE(std::abs(listed[i].X - plunges[i].X) < Tolerance && std::abs(listed[i].Y - plunges[i].Y) < Tolerance &&
                  std::abs(listed[i].Z - plunges[i].Z) <= 0.0005 + Tolerance && listed[i].Z < 0)
          << "dot " << i + 1 << ": listed " << listed[i].X << " " << listed[i].Y << " " << listed[i].Z
          << ", the program plunges at " << plunges[i].X << " " << plunges[i].Y << " to " << plunges[i].Z;
    }
  }
}

}  // namespace
}  // namespace pelk
