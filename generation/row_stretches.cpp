#include "generation/row_stretches.h"

#include <algorithm>
#include <cstring>

#include "model/errors.h"
#include "model/files.h"
#include "model/helper_threads.h"
#include "model/language_texts.h"

namespace pelk {
namespace {

// Bytes read past the end of a row: a row is looked at in words of 8 bytes, and its
// stored length is a multiple of 4.
constexpr std::size_t ReadPast = 8;

// Rows of a band at most, whatever their width: the texts kept for each row stay few.
constexpr std::size_t MaxBandRows = 1024;

std::size_t FittingRows(const RowStretchOptions& options, std::size_t stride) {
  return std::clamp<std::size_t>(options.BandBytes / std::max<std::size_t>(stride, 1), 1, MaxBandRows);
}

std::size_t BandRowsFor(const RowStretchOptions& options, std::size_t stride) {
  // A sparse picture 16 384 pixels wide took 1.2 times as long in bands of 32 rows as in
  // bands of 64. At most twice the rows the band bytes hold: the band's room for
  // stretches grows with its rows (BandColumnsFor), and on a dense picture the stretches
  // fill it.
  const std::size_t fit = FittingRows(options, stride);
  return std::clamp<std::size_t>(std::max(fit, options.MinRows), fit, std::min(2 * fit, MaxBandRows));
}

std::size_t BandColumnsFor(const RowStretchOptions& options, std::size_t stride, std::size_t rows) {
  // The room of the rows the band bytes hold, for each of them: a dense row whose
  // stretches find no room is looked at by the run's own thread.
  const std::size_t fit = FittingRows(options, stride);
  return options.BandColumns / fit * rows + options.BandColumns % fit;
}

int WorkersFor(int asked, std::int64_t bands) {
  // A single band is read where it is needed: a thread would only wait for it too.
  if (bands <= 1) return 0;
  if (asked >= 0) return asked;
  const unsigned processors = UsableProcessors();
  // One processor stays with the run itself; more than four readers gain nothing, as
  // the run cannot write the moves of more rows than that many find, and a reader for
  // every band after the first is enough for a small picture.
  if (processors <= 1) return 0;
  return static_cast<int>(std::min<std::int64_t>({processors - 1, 4, bands - 1}));
}

std::size_t PlacesFor(int workers) {
  // Two bands for each worker and the one being used, but no more than seven: on a dense
  // picture a band's stretches take about eight times its bytes (about 512 KiB for a band
  // of 64 KiB of random pixels), and nine bands held W5 8192's peak at 16.7 MiB, seven at
  // 15.3 MiB, with the sparse and drawing jobs within their spread.
  return std::min<std::size_t>(2 * static_cast<std::size_t>(workers) + 1, 7);
}

}  // namespace

RowStretchReader::RowStretchReader(const ReadOnlyFile& file, const BitmapHeaderInfo& header, std::string name,
                                   const MachinedBits& machined, RowStretchOptions options, RowYMaker ys)
    : file_(file),
      header_(header),
      name_(std::move(name)),
      machined_(machined),
      yMaker_(ys.Make ? std::move(ys) : RowYMaker{}),
      stride_(static_cast<std::size_t>(header.RowStride)),
      bandRows_(BandRowsFor(options, stride_)),
      bandColumns_(BandColumnsFor(options, stride_, bandRows_)),
      bandCount_((static_cast<std::int64_t>(header.Height) + static_cast<std::int64_t>(bandRows_) - 1) /
                 static_cast<std::int64_t>(bandRows_)),
      workers_(WorkersFor(options.Workers, bandCount_)),
      own_(MakeScratch()),
      ownColumns_(MaxStretchColumns(header.Width)),
      // The workers are woken when half the places are free, not for every one: each wake
      // costs the run a system call. One worker takes the first free place and wakes
      // another for the next.
      bands_(PlacesFor(workers_), (PlacesFor(workers_) + 1) / 2) {
  for (std::size_t place = 0; place < bands_.Places(); ++place) {
    Band& band = bands_.ItemOfPlace(place);
    band.Columns = std::make_unique_for_overwrite<StretchColumn[]>(std::max<std::size_t>(bandColumns_, 1));
    band.Ends = std::make_unique_for_overwrite<std::uint32_t[]>(bandRows_);
    if (yMaker_.Passes > 0) {
      band.Ys = std::make_unique<ShownValue[]>(bandRows_ * static_cast<std::size_t>(yMaker_.Passes));
    }
  }
  bands_.EndAt(static_cast<std::uint64_t>(bandCount_));
  // Fewer threads, or none: the run finds what they would have found.
  bands_.Start(workers_, [this] { Work(); });
}

RowStretchReader::~RowStretchReader() { bands_.Stop(); }

const std::uint8_t* RowStretchReader::RowBytes(const Band& band, const std::uint8_t* bytes, std::size_t row) const {
  // A top-down picture stores the band's rows in the other order.
  const std::size_t stored = header_.TopDown ? band.Nominal - 1 - row : row;
  return bytes + stored * stride_;
}

void RowStretchReader::Fill(Band& band, std::int64_t index, Scratch& scratch) const {
  band.Rows = 0;
  band.FoundRows = 0;
  band.Error = nullptr;
  const auto height = static_cast<std::uint64_t>(header_.Height);
  const std::uint64_t first = static_cast<std::uint64_t>(index) * bandRows_;
  band.Nominal = static_cast<std::size_t>(std::min<std::uint64_t>(bandRows_, height - first));
  try {
    // The band's rows lie side by side in the file, in either order.
    const std::uint64_t lowest = header_.TopDown ? height - first - band.Nominal : first;
    std::uint8_t* const bytes = scratch.Bytes.get();
    const std::size_t size = band.Nominal * stride_;
    const std::size_t got = file_.ReadAt(header_.PixelDataOffset + lowest * stride_, bytes, size);
    if (got < size) {
      // Only the last stored row of the picture may lack its padding, which is never
      // machined; a file that has lost rows since its header was read is refused.
      const bool holdsLastStored = lowest + band.Nominal == height;
      const std::size_t padding = stride_ - static_cast<std::size_t>(RowPixelBytes(header_.Width));
      if (!holdsLastStored || got < size - padding) RefuseCutPicture(name_, header_, file_.Size());
      std::memset(bytes + got, 0, size - got);
    }
    band.Rows = band.Nominal;
    // What a row's last word reads past its end is never machined, but it must have a value.
    std::memset(bytes + size, 0, ReadPast);

    std::size_t used = 0;
    const std::size_t most = MaxStretchColumns(header_.Width);
    for (std::size_t i = 0; i < band.Rows && bandColumns_ - used >= most; ++i) {
      used += FindStretches(RowBytes(band, bytes, i), header_.Width, machined_, scratch.Words.get(),
                            band.Columns.get() + used);
      band.Ends[i] = static_cast<std::uint32_t>(used);
      ++band.FoundRows;
    }
    // The rows whose stretches had no room are looked at by the caller: the band keeps
    // their bytes. Most bands keep none, so their own bytes are never touched.
    if (band.FoundRows < band.Rows) {
      if (!band.Bytes) band.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows_ * stride_ + ReadPast);
      std::memcpy(band.Bytes.get(), bytes, size + ReadPast);
    }
    if (yMaker_.Passes > 0) {
      for (std::size_t i = 0; i < band.Rows; ++i) {
        ShownValue* const passes = band.Ys.get() + i * static_cast<std::size_t>(yMaker_.Passes);
        yMaker_.Make(static_cast<std::int64_t>(first + i), passes);
      }
    }
  } catch (const InOutError&) {
    band.Rows = 0;
    try {
      band.Error = std::make_exception_ptr(InOutError(FormatText(Texts.MsgCannotReadFile, {name_})));
    } catch (...) {
      band.Error = std::current_exception();  // no memory for the message: that failure
    }
  } catch (...) {
    band.Rows = 0;
    band.Error = std::current_exception();
  }
}

RowStretchReader::Scratch RowStretchReader::MakeScratch() const {
  Scratch scratch;
  scratch.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows_ * stride_ + ReadPast);
  scratch.Words = std::make_unique_for_overwrite<std::uint16_t[]>(static_cast<std::size_t>(header_.Width) / 64 + 1);
  return scratch;
}

void RowStretchReader::Work() {
  Scratch scratch;
  try {
    scratch = MakeScratch();
  } catch (...) {
    return;  // no memory for it: the run reads the bands this thread would have read
  }
  for (;;) {
    const auto claimed = bands_.Claim();
    if (!claimed) return;  // stopped, or no band is left
    Fill(*claimed.Item, static_cast<std::int64_t>(claimed.Index), scratch);
    // No row after a band that cannot be read is needed.
    if (claimed.Item->Error) bands_.EndAt(claimed.Index + 1);
    bands_.Publish(claimed);
  }
}

bool RowStretchReader::NextRow(const StretchColumn*& stretches, std::size_t& count) {
  for (;;) {
    if (ended_) return false;
    if (current_ && row_ < current_->Rows) {
      const std::size_t i = row_++;
      ys_ = current_->Ys ? current_->Ys.get() + i * static_cast<std::size_t>(yMaker_.Passes) : nullptr;
      if (i < current_->FoundRows) {
        const std::uint32_t begin = i == 0 ? 0 : current_->Ends[i - 1];
        stretches = current_->Columns.get() + begin;
        count = (current_->Ends[i] - begin) / 2;
      } else {
        // The band had no room for this row's stretches.
        count = FindStretches(RowBytes(*current_, current_->Bytes.get(), i), header_.Width, machined_,
                              own_.Words.get(), ownColumns_.data()) /
                2;
        stretches = ownColumns_.data();
      }
      return true;
    }
    if (current_) {
      bands_.Release(static_cast<std::uint64_t>(currentIndex_));
      current_ = nullptr;
    }
    const std::int64_t index = ++currentIndex_;
    if (index >= bandCount_) {
      ended_ = true;
      return false;
    }
    // No one has taken it yet: read it here.
    if (const auto claimed = bands_.ClaimIfNext(static_cast<std::uint64_t>(index))) {
      Fill(*claimed.Item, index, own_);
      bands_.Publish(claimed);
    }
    Band* const taken = bands_.Take(static_cast<std::uint64_t>(index));
    if (!taken) {
      ended_ = true;
      return false;
    }
    Band& band = *taken;
    current_ = &band;
    row_ = 0;
    if (band.Error) {
      ended_ = true;
      std::rethrow_exception(band.Error);
    }
  }
}

}  // namespace pelk
