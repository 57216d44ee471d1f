#pragma once
// A picture read ahead on a thread of its own: the rows of the next bands are decoded (and
// scaled) while the rows before are halftoned. The rows and their order are the picture's.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "model/bounded_hand_over.h"
#include "picture/picture_source.h"

namespace pelk {

class PrefetchedPicture : public PictureSource {
 public:
  /// Reads `picture` ahead, at most `bands` bands of about `bandBytes` bytes each (whole
  /// rows, at least one).
  explicit PrefetchedPicture(std::unique_ptr<PictureSource> picture, std::size_t bandBytes = 1 << 18,
                             std::size_t bands = 4);
  ~PrefetchedPicture() override;

  std::uint32_t Width() const override { return width_; }
  std::uint32_t Height() const override { return height_; }
  bool IsOneBitBmp() const override { return oneBit_; }
  std::string FormatName() const override { return format_; }
  /// The next row; what reading it threw on the reading thread is thrown here.
  void ReadRow(std::uint8_t* grey) override;

 private:
  struct Band {
    std::vector<std::uint8_t> Levels;
    std::size_t Rows = 0;
    std::exception_ptr Failure;  // thrown once the band's rows are given out
  };
  // Reads the rows of a claimed band and publishes it; false after a failure.
  bool ReadBand(const BoundedHandOver<Band>::Claimed& claimed);
  void ReadAhead();

  std::unique_ptr<PictureSource> picture_;
  const std::uint32_t width_;
  const std::uint32_t height_;
  const bool oneBit_;
  const std::string format_;
  const std::size_t bandRows_;
  std::size_t rowsLeft_;  // rows not yet read (by the reading side only)

  const Band* current_ = nullptr;  // the band whose rows are given out
  std::uint64_t currentIndex_ = 0;
  std::size_t next_ = 0;  // the next row of current_
  BoundedHandOver<Band> bands_;  // last: the reading thread stops before the rest goes
};

}  // namespace pelk
