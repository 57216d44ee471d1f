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

}  // namespace

RowStretchReader::RowStretchReader(const ReadOnlyFile& file, const BitmapHeaderInfo& header, std::string name,
                                   const MachinedBits& machined, RowStretchOptions options, RowYMaker ys)
    : file_(file),
      header_(header),
      name_(std::move(name)),
      machined_(machined),
      yMaker_(ys.Make ? std::move(ys) : RowYMaker{}),
      stride_(static_cast<std::size_t>(header.RowStride)),
      bandRows_(std::clamp<std::size_t>(options.BandBytes / std::max<std::size_t>(stride_, 1), 1, MaxBandRows)),
      bandColumns_(options.BandColumns),
      bandCount_((static_cast<std::int64_t>(header.Height) + static_cast<std::int64_t>(bandRows_) - 1) /
                 static_cast<std::int64_t>(bandRows_)),
      workers_(WorkersFor(options.Workers, bandCount_)),
      own_(MaxStretchColumns(header.Width)),
      ownWords_(static_cast<std::size_t>(header.Width) / 64 + 1),
      // The workers are woken when half the places are free, not for every one: each wake
      // costs the run a system call. One worker takes the first free place and wakes
      // another for the next.
      bands_(static_cast<std::size_t>(2 * workers_ + 1), static_cast<std::size_t>(workers_ + 1)) {
  for (std::size_t place = 0; place < bands_.Places(); ++place) {
    Band& band = bands_.ItemOfPlace(place);
    band.Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(bandRows_ * stride_ + ReadPast);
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

const std::uint8_t* RowStretchReader::RowBytes(const Band& band, std::size_t row) const {
  // A top-down picture stores the band's rows in the other order.
  const std::size_t stored = header_.TopDown ? band.Nominal - 1 - row : row;
  return band.Bytes.get() + stored * stride_;
}

void RowStretchReader::Fill(Band& band, std::int64_t index, std::uint16_t* words) const {
  band.Rows = 0;
  band.FoundRows = 0;
  band.Error = nullptr;
  const auto height = static_cast<std::uint64_t>(header_.Height);
  const std::uint64_t first = static_cast<std::uint64_t>(index) * bandRows_;
  band.Nominal = static_cast<std::size_t>(std::min<std::uint64_t>(bandRows_, height - first));
  try {
    // The band's rows lie side by side in the file, in either order.
    const std::uint64_t lowest = header_.TopDown ? height - first - band.Nominal : first;
    std::uint8_t* const bytes = band.Bytes.get();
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
      used += FindStretches(RowBytes(band, i), header_.Width, machined_, words, band.Columns.get() + used);
      band.Ends[i] = static_cast<std::uint32_t>(used);
      ++band.FoundRows;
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

void RowStretchReader::Work() {
  std::uint16_t words[RowBufferSize / 8];
  for (;;) {
    const auto claimed = bands_.Claim();
    if (!claimed) return;  // stopped, or no band is left
    Fill(*claimed.Item, static_cast<std::int64_t>(claimed.Index), words);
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
        count = FindStretches(RowBytes(*current_, i), header_.Width, machined_, ownWords_.data(), own_.data()) / 2;
        stretches = own_.data();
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
      Fill(*claimed.Item, index, ownWords_.data());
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
