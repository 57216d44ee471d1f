#pragma once
// The machined stretches of every row of a picture, bottom row first, found ahead of the
// run: worker threads read bands of rows at their own offsets and find the stretches of
// each row, while the run writes the moves of the rows before. The rows and their order
// are those BitmapRowReader delivers; the memory is the same for any picture.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bitmap/bitmap_reader.h"
#include "model/bounded_hand_over.h"
#include "generation/coordinate_text.h"
#include "generation/raster_scan.h"

namespace pelk {

class ReadOnlyFile;

struct RowStretchOptions {
  std::size_t BandBytes = 1 << 16;  // picture bytes read at a time: whole rows, at least one
  // Rows of a band at least, when BandBytes holds fewer of a wide picture (but no more than
  // twice as many): each band costs the run a hand-over that its thread waits for.
  std::size_t MinRows = 64;
  // Stretch columns a band of the rows BandBytes holds keeps, and as many for each row a
  // wider band has beyond them; rows beyond them are looked at by the caller.
  std::size_t BandColumns = 1 << 19;
  int Workers = -1;  // threads that find stretches ahead; -1: as the processors allow
};

/// Makes the texts of the Y of a row's passes (row 0 is the bottom row), on the reading
/// threads: it must be safe to call from several threads at once.
struct RowYMaker {
  int Passes = 0;  // Y values of a row: 1, or 2 with the repeated pass
  std::function<void(std::int64_t row, ShownValue* passes)> Make;
};

class RowStretchReader {
 public:
  /// Reads the rows of `file`, a picture whose header is `header` and which is at most
  /// MaxPictureWidth pixels wide; `name` names it in messages. With a maker, the Y texts of
  /// every row are made beside its stretches.
  RowStretchReader(const ReadOnlyFile& file, const BitmapHeaderInfo& header, std::string name,
                   const MachinedBits& machined, RowStretchOptions options = {}, RowYMaker ys = {});
  ~RowStretchReader();
  RowStretchReader(const RowStretchReader&) = delete;
  RowStretchReader& operator=(const RowStretchReader&) = delete;

  /// The stretches of the next row (pairs of first and last column, left to right, `count`
  /// pairs), valid until the next call; false when no row is left. Throws InOutError when
  /// the picture cannot be read, and RefusedFileError (RefuseCutPicture) when the file has
  /// lost rows since its header was read.
  bool NextRow(const StretchColumn*& stretches, std::size_t& count);
  /// The Y texts of the row NextRow gave last, one per pass; null without a maker.
  const ShownValue* RowYs() const { return ys_; }

  /// Worker threads running.
  std::size_t Workers() const { return bands_.Threads(); }

 private:
  struct Band {
    std::unique_ptr<std::uint8_t[]> Bytes;           // the rows as stored, when some stretches had no room
    std::size_t Nominal = 0;                         // rows of the picture the band holds
    std::size_t Rows = 0;                            // rows read: Nominal, or 0 after an error
    std::unique_ptr<StretchColumn[]> Columns;        // the stretches of its first rows
    std::unique_ptr<std::uint32_t[]> Ends;           // where each row's stretches end in Columns
    std::unique_ptr<ShownValue[]> Ys;                // the Y texts of each row's passes
    std::size_t FoundRows = 0;                       // rows whose stretches are in Columns
    std::exception_ptr Error;
  };

  // What a thread reads a band into and finds its stretches with.
  struct Scratch {
    std::unique_ptr<std::uint8_t[]> Bytes;   // the band's rows as stored, and room to read past
    std::unique_ptr<std::uint16_t[]> Words;  // FindStretches's words of a row
  };
  Scratch MakeScratch() const;
  void Work();
  void Fill(Band& band, std::int64_t index, Scratch& scratch) const;
  const std::uint8_t* RowBytes(const Band& band, const std::uint8_t* bytes, std::size_t row) const;

  const ReadOnlyFile& file_;
  const BitmapHeaderInfo header_;
  const std::string name_;
  const MachinedBits machined_;
  const RowYMaker yMaker_;
  std::size_t stride_;
  std::size_t bandRows_;
  std::size_t bandColumns_;
  std::int64_t bandCount_;
  int workers_;

  // The reading side.
  Band* current_ = nullptr;
  std::int64_t currentIndex_ = -1;
  std::size_t row_ = 0;  // the next row of the current band
  bool ended_ = false;
  const ShownValue* ys_ = nullptr;
  Scratch own_;                           // for the bands read here
  std::vector<StretchColumn> ownColumns_; // the stretches of a row the band had no room for

  // The bands, filled by the workers (or by the reading side, when no worker has taken the
  // next one yet) in order. Last: the workers stop before the rest goes.
  BoundedHandOver<Band> bands_;
};

}  // namespace pelk
