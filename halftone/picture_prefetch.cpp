#include "halftone/picture_prefetch.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace pelk {

PrefetchedPicture::PrefetchedPicture(std::unique_ptr<PictureSource> picture, std::size_t bandBytes,
                                     std::size_t bands)
    : picture_(std::move(picture)),
      width_(picture_->Width()),
      height_(picture_->Height()),
      oneBit_(picture_->IsOneBitBmp()),
      format_(picture_->FormatName()),
      bandRows_(std::max<std::size_t>(1, bandBytes / std::max<std::uint32_t>(width_, 1))),
      rowsLeft_(height_),
      // The bands read ahead, the one being read and the one whose rows are given out.
      bands_(std::max<std::size_t>(bands, 1) + 2) {
  bands_.EndAt((height_ + bandRows_ - 1) / bandRows_);
  // Without a thread the rows are read here, a band at a time, as they are asked for.
  bands_.Start(1, [this] { ReadAhead(); });
}

PrefetchedPicture::~PrefetchedPicture() { bands_.Stop(); }

bool PrefetchedPicture::ReadBand(const BoundedHandOver<Band>::Claimed& claimed) {
  Band& band = *claimed.Item;
  band.Rows = 0;
  band.Failure = nullptr;
  const std::size_t rows = std::min(bandRows_, rowsLeft_);
  band.Levels.resize(rows * width_);
  try {
    for (; band.Rows < rows; ++band.Rows) picture_->ReadRow(band.Levels.data() + band.Rows * width_);
  } catch (...) {
    band.Failure = std::current_exception();
  }
  rowsLeft_ -= band.Rows;
  const bool failed = band.Failure != nullptr;
  if (failed) bands_.EndAt(claimed.Index + 1);  // no row after it is read
  bands_.Publish(claimed);
  return !failed;
}

void PrefetchedPicture::ReadAhead() {
  while (rowsLeft_ > 0) {
    const auto claimed = bands_.Claim();
    if (!claimed || !ReadBand(claimed)) return;  // stopped, or no row after a failure
  }
}

void PrefetchedPicture::ReadRow(std::uint8_t* grey) {
  if (!current_ || next_ == current_->Rows) {
    if (current_) {
      if (current_->Failure) std::rethrow_exception(current_->Failure);
      bands_.Release(currentIndex_++);
    }
    if (bands_.Threads() == 0) {
      if (const auto claimed = bands_.ClaimIfNext(currentIndex_)) ReadBand(claimed);
    }
    current_ = bands_.Take(currentIndex_);
    if (!current_) throw std::logic_error("no row of the picture is left");
    next_ = 0;
    if (current_->Rows == 0 && current_->Failure) std::rethrow_exception(current_->Failure);
  }
  std::memcpy(grey, current_->Levels.data() + next_ * width_, width_);
  ++next_;
}

}  // namespace pelk
