#pragma once
// What the decoders behind OpenPictureSource share: the file they read, the base of
// every decoder (size checks and the messages of refused pictures), the orientation tag
// of an EXIF or TIFF block, and a picture held whole as grey levels.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "model/files.h"
#include "model/language_texts.h"
#include "picture/picture_source.h"

namespace pelk::picture {

/// The picture's file, read in order through a buffer or at any offset.
class PictureInput {
 public:
  explicit PictureInput(const std::string& path);

  /// The file's name as messages show it.
  const std::string& Name() const { return name_; }
  std::uint64_t Size() const { return size_; }
  const ReadOnlyFile& File() const { return file_; }
  std::uint64_t Position() const { return position_; }
  void Seek(std::uint64_t offset) { position_ = offset; }
  /// Reads up to `count` bytes from the position on, fewer only at the end of the file.
  std::size_t Read(void* target, std::size_t count);
  /// The next byte, or -1 at the end of the file.
  int Get() {
    if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferFill_) return buffer_[position_++ - bufferStart_];
    return GetSlow();
  }
  /// Reads `count` bytes at `offset` without moving the position; fewer at the end.
  std::size_t ReadAt(std::uint64_t offset, void* target, std::size_t count) const {
    return file_.ReadAt(offset, target, count);
  }

 private:
  int GetSlow();

  ReadOnlyFile file_;
  std::string name_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferStart_ = 0;
  std::size_t bufferFill_ = 0;
};

/// The base of every decoder: the stored picture's rows, top row first, as grey levels,
/// before its orientation tag is applied.
class Decoder : public PictureSource {
 public:
  Decoder(std::unique_ptr<PictureInput> input, std::string format)
      : input_(std::move(input)), format_(std::move(format)) {}

  std::uint32_t Width() const override { return width_; }
  std::uint32_t Height() const override { return height_; }
  std::string FormatName() const override { return format_; }
  void ReadRow(std::uint8_t* grey) final;

  /// The orientation tag of the stored picture, 1 to 8 (1 when it has none).
  int Orientation() const { return orientation_; }
  /// Bytes the decoder holds for the picture besides its rows (whole pictures, the
  /// coefficients of a progressive JPEG, the file of a WebP).
  std::uint64_t HeldBytes() const { return held_; }
  /// The whole stored picture, when the decoder holds it as grey levels anyway (width x
  /// height bytes, top row first); empty otherwise. The decoder delivers no rows after.
  virtual std::vector<std::uint8_t> TakeWholePicture() { return {}; }

  const std::string& Name() const { return input_->Name(); }
  /// Throws RefusedFileError with `message`, a language text that names the file.
  [[noreturn]] void Refuse(const std::string& message) const;
  /// Throws RefusedFileError: "'name' is KIND, which cannot be read" (MsgPictureUnreadableKind).
  [[noreturn]] void Unreadable(const std::string& kind) const;
  /// Throws RefusedFileError: "'name' is a damaged FORMAT picture: reason" (MsgPictureDamaged).
  [[noreturn]] void Damaged(const std::string& reason) const;

 protected:
  /// Takes the stored size after checking it against the limits (and against zero).
  void SetSize(std::uint64_t width, std::uint64_t height, const PictureLimits& limits);
  /// Notes `bytes` more held for the picture, refusing it when they pass the limit;
  /// `what` says why it is held (Texts.HeldInterlacedPng), `how` how much of it.
  void Hold(std::uint64_t bytes, const PictureLimits& limits, const std::string& what,
            const std::string& how = Texts.HeldReadWhole);
  virtual void DecodeRow(std::uint8_t* grey) = 0;

  std::unique_ptr<PictureInput> input_;
  std::string format_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  int orientation_ = 1;
  std::uint64_t held_ = 0;
  std::uint32_t rowsRead_ = 0;
  std::exception_ptr failure_;  // the failure of a row, thrown again for every later row
};

/// A stored picture held whole as grey levels, delivered row after row.
class WholeGreyPicture {
 public:
  bool Filled() const { return !grey_.empty(); }
  void Fill(std::uint32_t width, std::uint32_t height, std::uint8_t level) {
    width_ = width;
    grey_.assign(std::size_t{width} * height, level);
  }
  std::uint8_t* Row(std::uint32_t y) { return grey_.data() + std::size_t{y} * width_; }
  std::vector<std::uint8_t> Take() { return std::move(grey_); }

 private:
  std::uint32_t width_ = 0;
  std::vector<std::uint8_t> grey_;
};

/// A size in messages: whole MiB, rounded up ("382 MiB").
std::string MiB(std::uint64_t bytes);

/// The orientation of an EXIF block or a TIFF file held in memory (starting with its
/// "II*\0" or "MM\0*" header, or with "Exif\0\0" before it): the first image's tag 274,
/// 1 to 8, or 1 when it has none or the block cannot be read.
int OrientationOfExif(const std::uint8_t* data, std::size_t size);

// The decoders, each given a file whose content says it is of its format.
std::unique_ptr<Decoder> OpenPng(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenJpeg(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenGif(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenTiff(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenWebp(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenPnm(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
std::unique_ptr<Decoder> OpenTga(std::unique_ptr<PictureInput> input, const PictureLimits& limits);
/// TGA has no signature: whether the first 18 bytes make a header that can be read.
bool LooksLikeTga(const std::uint8_t* head, std::size_t size);
std::unique_ptr<Decoder> OpenBmp(std::unique_ptr<PictureInput> input, const PictureLimits& limits);

}  // namespace pelk::picture
