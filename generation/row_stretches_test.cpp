// The stretches found ahead by worker threads against the rows BitmapRowReader delivers,
// looked at pixel by pixel: every storage order, palette, band size, and files that lost
// rows after their header was read.

#include "generation/row_stretches.h"

#include <gtest/gtest.h>

#include <istream>
#include <random>
#include <sstream>
#include <utility>

#include "model/errors.h"
#include "model/files.h"
#include "testing/bmp_builder.h"
#include "testing/temp_folder.h"
#include "testing/sample_texts.h"
#include "testing/thrown_message.h"
#include "testing/unreadable_file.h"

namespace pelk {
namespace {

using Stretches = std::vector<std::pair<int, int>>;

// The stretches of every row, or the message of the refusal that ended the reading.
struct Reading {
  std::vector<Stretches> Rows;
  std::string Error;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& reading) {
  return out << reading.Rows.size() << " rows" << (reading.Error.empty() ? "" : ", then: " + reading.Error);
}

// The rows of `bytes` as the straightforward reader gives them, for the header `info`, and
// their stretches pixel by pixel.
Reading ExpectedRows(const std::string& bytes, const BitmapHeaderInfo& info, bool machineWhite) {
  std::istringstream file(bytes);
  file.seekg(info.PixelDataOffset);
  BitmapRowReader reader(file, info, "picture.bmp");
  RowBuffer row{};
  Reading reading;
  try {
    while (reader.ReadNextRow(row) > 0) {
      Stretches stretches;
      for (int x = 0; x < info.Width; ++x) {
        if (!PixelIsMachined(row, x, info, machineWhite)) continue;
        if (!stretches.empty() && stretches.back().second == x - 1) {
          stretches.back().second = x;
        } else {
          stretches.emplace_back(x, x);
        }
      }
      reading.Rows.push_back(stretches);
    }
  } catch (const RefusedFileError& e) {
    reading.Error = e.what();
  }
  return reading;
}

Reading FoundRows(const ReadOnlyFile& file, const BitmapHeaderInfo& info, bool machineWhite,
                  const RowStretchOptions& options) {
  // Every row gets what the maker made for its number, in both passes.
  RowYMaker ys;
  ys.Passes = 2;
  ys.Make = [](std::int64_t row, ShownValue* passes) {
    passes[0].Value = static_cast<double>(row);
    passes[1].Value = -static_cast<double>(row) - 0.5;
  };
  RowStretchReader reader(file, info, "picture.bmp", MachinedBitsOf(info, machineWhite), options, ys);
  Reading reading;
  const StretchColumn* columns = nullptr;
  std::size_t count = 0;
  try {
    while (reader.NextRow(columns, count)) {
      const auto row = static_cast<double>(reading.Rows.size());
      EXPECT_EQ(reader.RowYs()[0].Value, row);
      EXPECT_EQ(reader.RowYs()[1].Value, -row - 0.5);
      Stretches stretches;
      for (std::size_t i = 0; i < count; ++i) stretches.emplace_back(columns[2 * i], columns[2 * i + 1]);
      reading.Rows.push_back(stretches);
    }
  } catch (const RefusedFileError& e) {
    reading.Error = e.what();
  }
  EXPECT_FALSE(reader.NextRow(columns, count));  // and it stays at the end
  return reading;
}

TEST(RowStretchReaderTest, FindsWhatTheRowReaderDeliversPixelByPixel) {
  std::mt19937 random(7);
  const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  static const int widths[] = {1, 5, 31, 32, 33, 63, 64, 65, 95, 96, 200};
  static const std::size_t bandBytes[] = {1, 8, 24, 100, 1 << 16};
  static const std::size_t bandColumns[] = {0, 3, 50, 1 << 18};
  TempFolder folder;
  const std::string path = (folder.Path() / "picture.bmp").string();
  int refused = 0;
  for (int i = 0; i < 300; ++i) {
    const int width = widths[below(11)];
    const int height = 1 + below(40);
    const int density = below(101);
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r) {
      std::string row;
      for (int c = 0; c < width; ++c) row += below(100) < density ? '0' : '1';
      rows.push_back(row);
    }
    BmpSpec layout = OneBitBmp(rows);
    const std::vector<std::vector<Rgb>> palettes = {{{0, 0, 0}, {255, 255, 255}}, {{255, 255, 255}, {0, 0, 0}},
                                                    {{0, 0, 0}, {0, 0, 0}}, {{255, 255, 255}, {255, 255, 255}}};
    layout.Palette = palettes[static_cast<std::size_t>(below(4))];
    layout.SetUnusedBits = below(2) == 1;
    if (below(3) == 0) layout.Height = -height;  // top-down
    std::string bytes = BuildBmp(layout);
    std::istringstream whole(bytes);
    const BitmapHeaderInfo info = ReadBitmapHeader(whole, "picture.bmp");
    const int cut = below(4);
    if (cut == 1) {
      // The file has lost rows, or part of one, since its header was read.
      const std::size_t pixelBytes = RowStride(width) * static_cast<std::size_t>(height);
      bytes.resize(62 + static_cast<std::size_t>(below(static_cast<int>(pixelBytes))));
    } else if (cut == 2) {
      // Only the padding of the last stored row, or part of it, is missing.
      const auto padding = static_cast<int>(RowStride(width) - RowPixelBytes(width));
      bytes.resize(bytes.size() - static_cast<std::size_t>(below(padding + 1)));
    }
    WriteBinaryFile(path, bytes);
    const bool machineWhite = below(2) == 1;
    RowStretchOptions options;
    options.BandBytes = bandBytes[below(5)];
    options.BandColumns = bandColumns[below(4)];
    options.Workers = below(4);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + std::to_string(width) + " x " + std::to_string(layout.Height) +
                 " in " + std::to_string(bytes.size()) + " bytes, bands of " + std::to_string(options.BandBytes) +
                 " bytes, " + std::to_string(options.BandColumns) + " columns, " + std::to_string(options.Workers) +
                 " workers");
    const ReadOnlyFile file(path);
    const Reading expected = ExpectedRows(bytes, info, machineWhite);
    const Reading found = FoundRows(file, info, machineWhite, options);
    if (expected.Error.empty()) {
      ASSERT_EQ(found, expected);
    } else {
      // Refused with the same message; the rows before it may or may not have come (the
      // run that reads them writes nothing of them).
      ASSERT_EQ(found.Error, expected.Error);
      ++refused;
    }
  }
  EXPECT_GT(refused, 30);  // the cut files were refused, not only the whole ones read
}

TEST(RowStretchReaderTest, AReadFailureOfAWorkerReachesTheReader) {
  const EnglishTexts english;
  const UnreadableFile unreadable;
  const ReadOnlyFile& file = unreadable.File();
  BitmapHeaderInfo info;
  info.Width = 64;
  info.Height = 1000;
  info.RowStride = RowStride(64);
  info.IndexZeroDark = true;
  RowStretchOptions options;
  options.BandBytes = 64;
  for (const int workers : {0, 2}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    options.Workers = workers;
    RowStretchReader reader(file, info, "picture.bmp", MachinedBitsOf(info, false), options);
    const StretchColumn* columns = nullptr;
    std::size_t count = 0;
    EXPECT_EQ(ThrownMessage<InOutError>([&] { reader.NextRow(columns, count); }), "Cannot read file \"picture.bmp\".");
    EXPECT_FALSE(reader.NextRow(columns, count));
  }
}

TEST(RowStretchReaderTest, StopsItsWorkersWhenLeftBeforeTheEnd) {
  TempFolder folder;
  const std::string path = (folder.Path() / "picture.bmp").string();
  WriteBinaryFile(path, BuildBmp(OneBitBmp(std::vector<std::string>(500, std::string(100, '0')))));
  const ReadOnlyFile file(path);
  ReadOnlyFileBuffer buffer(file);
  std::istream stream(&buffer);
  const BitmapHeaderInfo info = ReadBitmapHeader(stream, "picture.bmp");
  RowStretchOptions options;
  options.BandBytes = 16;
  options.Workers = 3;
  RowStretchReader reader(file, info, "picture.bmp", MachinedBitsOf(info, false), options);
  EXPECT_EQ(reader.Workers(), 3u);
  const StretchColumn* columns = nullptr;
  std::size_t count = 0;
  ASSERT_TRUE(reader.NextRow(columns, count));
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(columns[0], 0);
  EXPECT_EQ(columns[1], 99);
  // Going away now must neither wait for ever nor leave a thread reading.
}

}  // namespace
}  // namespace pelk
