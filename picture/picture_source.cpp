/*
 * Recognises a picture's format by its first bytes, hands the file to that format's decoder, and
 * wraps the decoder when its orientation tag is not 1. Decoders pull bytes through PictureInput's
 * buffer and check the size, then the memory they hold, against the caller's limits; Hold() words
 * its refusal with the size, so SetSize() comes first. Rows are then read strictly in order, each
 * once, and a refused or unreadable row makes every later call throw the same failure.
 */
#include "picture/picture_source.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "model/errors.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "picture/picture_decoder.h"

namespace pelk {
namespace picture {

// Both the size of the buffer and the smallest remainder that Read() takes straight from the file.
constexpr std::size_t InputBufferSize = 1 << 16;

// The buffer stays empty until GetSlow() first needs it. size_ can be taken from file_ because
// file_ is declared, and so initialised, before it.
PictureInput::PictureInput(const std::string& path)
    : file_(path), name_(Cp1250FromUtf8(FileNameOf(path))), size_(file_.Size()) {}

// With 1000 bytes left in the buffer, a read of 100000 copies those, then takes the other 99000 in
// one direct read; a read of 5000 refills the buffer for the last 4000.
std::size_t PictureInput::Read(void* target, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(target);
  std::size_t done = 0;
  // What the buffer holds first; large reads go to the file directly.
  if (position_ >= bufferStart_ && position_ < bufferStart_ + bufferFill_) {
    done = std::min<std::size_t>(count, bufferStart_ + bufferFill_ - position_);
    std::memcpy(bytes, buffer_.data() + (position_ - bufferStart_), done);
    position_ += done;
  }
  // The buffer is left alone here: it still matches the file at bufferStart_, so seeking back into
  // it stays valid.
  if (done < count && count - done >= InputBufferSize) {
    const std::size_t got = file_.ReadAt(position_, bytes + done, count - done);
    position_ += got;
    return done + got;
  }
  while (done < count) {
    const int next = GetSlow();
    if (next < 0) break;
    bytes[done++] = static_cast<std::uint8_t>(next);
    // GetSlow() has already handed out the first byte of the new buffer and moved the position
    // past it, so only what follows is copied. Less than a full buffer is wanted here, so one full
    // refill is enough; after a shorter one the loop asks again until nothing comes.
    const std::size_t more = std::min<std::size_t>(count - done, bufferStart_ + bufferFill_ - position_);
    std::memcpy(bytes + done, buffer_.data() + (position_ - bufferStart_), more);
    position_ += more;
    done += more;
  }
  return done;
}

// Refills from the position, not from the old buffer's end, which is why Seek() need only set the
// position. At the end of the file the buffer's range becomes empty, so the next Get() comes here
// again and also gets -1.
int PictureInput::GetSlow() {
  if (buffer_.empty()) buffer_.resize(InputBufferSize);
  bufferStart_ = position_;
  bufferFill_ = file_.ReadAt(position_, buffer_.data(), buffer_.size());
  if (bufferFill_ == 0) return -1;
  return buffer_[position_++ - bufferStart_];
}

// A failed row does not count as read, so rowsRead_ stays below height_ and later calls reach the
// kept failure instead of the out_of_range error.
void Decoder::ReadRow(std::uint8_t* grey) {
  if (rowsRead_ >= height_) throw std::out_of_range("every row of the picture has been read");
  // After a failure a library's state is undefined: the failure stands for every row.
  if (failure_) std::rethrow_exception(failure_);
  try {
    DecodeRow(grey);
  } catch (const RefusedFileError&) {
    failure_ = std::current_exception();
    throw;
  } catch (const InOutError&) {
    failure_ = std::current_exception();
    throw;
  }
  ++rowsRead_;
}

void Decoder::Refuse(const std::string& message) const { throw RefusedFileError(message); }

void Decoder::Unreadable(const std::string& kind) const {
  Refuse(FormatText(Texts.MsgPictureUnreadableKind, {Name(), kind}));
}

void Decoder::Damaged(const std::string& reason) const {
  Refuse(FormatText(Texts.MsgPictureDamaged, {Name(), format_, reason}));
}

// The order matters: once both sides fit in 32 bits, their product fits in 64, so the pixel count
// cannot wrap and the casts at the end lose nothing. A side or a count equal to its limit is
// accepted.
void Decoder::SetSize(std::uint64_t width, std::uint64_t height, const PictureLimits& limits) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  if (width == 0 || height == 0) Refuse(FormatText(Texts.MsgPictureNoPixels, {Name(), w, h}));
  if (width > limits.MaxWidth || width > UINT32_MAX) {
    Refuse(FormatText(Texts.MsgPictureTooWideToRead, {Name(), w, h, std::to_string(limits.MaxWidth)}));
  }
  if (height > limits.MaxHeight || height > UINT32_MAX) {
    Refuse(FormatText(Texts.MsgPictureTooHighToRead, {Name(), w, h, std::to_string(limits.MaxHeight)}));
  }
  if (width * height > limits.MaxPixels) {
    Refuse(FormatText(Texts.MsgPictureTooManyPixels, {Name(), w, h, std::to_string(limits.MaxPixels)}));
  }
  width_ = static_cast<std::uint32_t>(width);
  height_ = static_cast<std::uint32_t>(height);
}

// The unit's symbol is the same in every language.
std::string MiB(std::uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB"; }

void Decoder::Hold(std::uint64_t bytes, const PictureLimits& limits, const std::string& what, const std::string& how) {
  // The second test catches a sum that wrapped past 64 bits and so looks small. With a limit of
  // 100 MiB and 60 held, 40 more pass and 41 are refused, leaving held_ as it was.
  if (held_ + bytes > limits.MaxWholePictureBytes || held_ + bytes < held_) {
    Refuse(FormatText(Texts.MsgPictureHeldTooLarge, {Name(), what, std::to_string(width_), std::to_string(height_), how,
                                                     MiB(held_ + bytes), MiB(limits.MaxWholePictureBytes)}));
  }
  held_ += bytes;
}

// Walks the entries of the first directory only. Offsets in the block count from the TIFF header,
// so an "Exif" prefix is stepped over before anything is read.
int OrientationOfExif(const std::uint8_t* data, std::size_t size) {
  if (size >= 6 && std::memcmp(data, "Exif\0\0", 6) == 0) {
    data += 6;
    size -= 6;
  }
  if (size < 8) return 1;
  bool little;
  if (std::memcmp(data, "II*\0", 4) == 0) {
    little = true;
  } else if (std::memcmp(data, "MM\0*", 4) == 0) {
    little = false;
  } else {
    return 1;
  }
  // Neither reader checks bounds; the size tests before each use do. The tag 274 is stored as 01
  // 12 in "MM" order and as 12 01 in "II" order.
  const auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? data[at] | (data[at + 1] << 8) : (data[at] << 8) | data[at + 1];
  };
  const auto u32 = [&](std::size_t at) -> std::uint64_t { return little ? u16(at) | (std::uint64_t{u16(at + 2)} << 16) : (std::uint64_t{u16(at)} << 16) | u16(at + 2); };
  // Kept in 64 bits, so that adding to an offset near 4 GiB cannot wrap and slip under the size
  // test. An offset of 8 puts the entry count at byte 8 and the first 12-byte entry at byte 10.
  const std::uint64_t ifd = u32(4);
  if (ifd + 2 > size) return 1;
  const std::uint32_t entries = u16(static_cast<std::size_t>(ifd));
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint64_t at = ifd + 2 + 12 * std::uint64_t{i};
    // The count comes from the file and may be larger than the block; this ends the search before
    // an entry that is not wholly inside.
    if (at + 12 > size) return 1;
    const auto entry = static_cast<std::size_t>(at);
    // The first entry with the tag decides, even when its type or value is unusable.
    if (u16(entry) != 274) continue;
    // A SHORT with one value, stored in the first two bytes of the value field.
    if (u16(entry + 2) != 3 || u32(entry + 4) != 1) return 1;
    const std::uint32_t value = u16(entry + 8);
    // OrientedPicture treats whatever its switch does not list as 8, so a stray 0 or 9 must become
    // 1 here.
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

namespace {

// The picture as viewers show it: the stored picture with its orientation tag applied.
// A mirror only reverses each row; the other tags take the picture whole first, since
// their first row needs the last stored row or a column.
class OrientedPicture : public PictureSource {
 public:
  // Reads no rows, so a picture too large to turn is refused before any is decoded.
  OrientedPicture(std::unique_ptr<Decoder> stored, const PictureLimits& limits)
      : stored_(std::move(stored)), orientation_(stored_->Orientation()) {
    storedWidth_ = stored_->Width();
    storedHeight_ = stored_->Height();
    // Tags 5 to 8 swap the sides: a stored 4000 x 3000 picture with tag 6 is shown as 3000 x 4000.
    const bool turned = orientation_ >= 5;
    width_ = turned ? storedHeight_ : storedWidth_;
    height_ = turned ? storedWidth_ : storedHeight_;
    if (orientation_ >= 3) {
      const std::uint64_t bytes = std::uint64_t{storedWidth_} * storedHeight_;
      const std::uint64_t held = stored_->HeldBytes();
      // The whole picture takes one byte a pixel, 12,000,000 for 4000 x 3000, on top of what the
      // decoder holds. Tag 2 skips this test since it works within the caller's row.
      if (held + bytes > limits.MaxWholePictureBytes) {
        throw RefusedFileError(FormatText(Texts.MsgPictureOrientedTooLarge,
                                          {stored_->Name(), std::to_string(storedWidth_), std::to_string(storedHeight_),
                                           std::to_string(orientation_), MiB(held + bytes), MiB(limits.MaxWholePictureBytes)}));
      }
    }
  }

  std::uint32_t Width() const override { return width_; }
  std::uint32_t Height() const override { return height_; }
  bool IsOneBitBmp() const override { return stored_->IsOneBitBmp(); }
  std::string FormatName() const override { return stored_->FormatName(); }

  void ReadRow(std::uint8_t* grey) override {
    if (row_ >= height_) throw std::out_of_range("every row of the picture has been read");
    const std::uint32_t y = row_;
    if (orientation_ == 2) {
      stored_->ReadRow(grey);
      std::reverse(grey, grey + width_);
      ++row_;
      return;
    }
    // Empty means not taken yet. If taking it fails, row_ has not moved and the next call comes
    // back here.
    if (whole_.empty()) TakeWhole();
    ++row_;
    const std::uint8_t* s = whole_.data();
    const std::size_t w = storedWidth_;
    const std::size_t h = storedHeight_;
    // For stored rows a b c and d e f (w = 3, h = 2), the first row delivered is f e d for tag 3,
    // d e f for 4, a d for 5, d a for 6, f c for 7 and c f for 8.
    switch (orientation_) {
      case 3:  // turned by 180 degrees
        std::reverse_copy(s + (h - 1 - y) * w, s + (h - y) * w, grey);
        break;
      case 4:  // mirrored top to bottom
        std::copy(s + (h - 1 - y) * w, s + (h - y) * w, grey);
        break;
      case 5:  // mirrored along the falling diagonal: row y is stored column y
        for (std::size_t x = 0; x < width_; ++x) grey[x] = s[x * w + y];
        break;
      case 6:  // turned by 90 degrees clockwise
        for (std::size_t x = 0; x < width_; ++x) grey[x] = s[(h - 1 - x) * w + y];
        break;
      case 7:  // mirrored along the rising diagonal
        for (std::size_t x = 0; x < width_; ++x) grey[x] = s[(h - 1 - x) * w + (w - 1 - y)];
        break;
      default:  // 8: turned by 90 degrees anticlockwise
        for (std::size_t x = 0; x < width_; ++x) grey[x] = s[x * w + (w - 1 - y)];
        break;
    }
    // Frees the picture with its last row; the row check at the top keeps a further call from
    // taking it again.
    if (row_ == height_) whole_ = {};
  }

 private:
  // The stored picture, whole; a failure on the way stands for every later row.
  void TakeWhole() {
    // The decoder cannot go back to its first row, so a second attempt would start in the middle
    // of the picture.
    if (failure_) std::rethrow_exception(failure_);
    try {
      std::vector<std::uint8_t> whole = stored_->TakeWholePicture();
      // The decoder does not hold the picture as grey levels, so it is collected row by row.
      if (whole.empty()) {
        whole.resize(std::size_t{storedWidth_} * storedHeight_);
        for (std::uint32_t y = 0; y < storedHeight_; ++y) stored_->ReadRow(whole.data() + std::size_t{y} * storedWidth_);
      }
      // Set only once complete: a partly filled picture would pass ReadRow()'s test for emptiness
      // and be delivered.
      whole_ = std::move(whole);
    } catch (...) {
      failure_ = std::current_exception();
      throw;
    }
  }

  // Must stay ahead of orientation_, whose initialiser reads it after the constructor's parameter
  // has been moved from.
  std::unique_ptr<Decoder> stored_;
  int orientation_;
  std::uint32_t storedWidth_ = 0, storedHeight_ = 0, width_ = 0, height_ = 0;
  std::uint32_t row_ = 0;
  std::vector<std::uint8_t> whole_;
  std::exception_ptr failure_;
};

// The length is passed because some signatures hold zero bytes: strlen would give 3 for "II*\0".
bool Starts(const std::uint8_t* head, std::size_t size, const char* magic, std::size_t length) {
  return size >= length && std::memcmp(head, magic, length) == 0;
}

}  // namespace

#if defined(PELK_WITHOUT_LIBRARY_DECODERS)
namespace {
// A build without the decoders' libraries names the format it found and the ones it reads.
[[noreturn]] void LeftOut(const std::string& name, const char* format) {
  throw RefusedFileError(FormatText(Texts.MsgPictureFormatLeftOut, {name, format, "BMP, PBM, PGM, PPM, PAM", "TGA"}));
}
}  // namespace

// These take the place of the library decoders, so OpenPictureSource() needs no conditions of its
// own and a recognised picture is refused by its format's name, not as unknown.
std::unique_ptr<Decoder> OpenPng(std::unique_ptr<PictureInput> input, const PictureLimits&) {
  LeftOut(input->Name(), "PNG");
}
std::unique_ptr<Decoder> OpenJpeg(std::unique_ptr<PictureInput> input, const PictureLimits&) {
  LeftOut(input->Name(), "JPEG");
}
std::unique_ptr<Decoder> OpenGif(std::unique_ptr<PictureInput> input, const PictureLimits&) {
  LeftOut(input->Name(), "GIF");
}
std::unique_ptr<Decoder> OpenTiff(std::unique_ptr<PictureInput> input, const PictureLimits&) {
  LeftOut(input->Name(), "TIFF");
}
std::unique_ptr<Decoder> OpenWebp(std::unique_ptr<PictureInput> input, const PictureLimits&) {
  LeftOut(input->Name(), "WebP");
}
#endif

}  // namespace picture

// Goes by content alone, never by the file name's extension. Throws RefusedFileError when no
// format matches, and passes on what the decoder or the orientation wrapper throws.
std::unique_ptr<PictureSource> OpenPictureSource(const std::string& path, const PictureLimits& limits) {
  using namespace picture;
  auto input = std::make_unique<PictureInput>(path);
  std::uint8_t head[18] = {};
  // A file shorter than 18 bytes gives a smaller count, which each test below takes into account.
  const std::size_t got = input->ReadAt(0, head, sizeof head);
  input->Seek(0);
  const std::string name = input->Name();
  std::unique_ptr<Decoder> decoder;
  if (Starts(head, got, "\x89PNG\r\n\x1a\n", 8)) {
    decoder = OpenPng(std::move(input), limits);
  } else if (Starts(head, got, "\xff\xd8\xff", 3)) {
    decoder = OpenJpeg(std::move(input), limits);
  } else if (Starts(head, got, "GIF87a", 6) || Starts(head, got, "GIF89a", 6)) {
    decoder = OpenGif(std::move(input), limits);
  } else if (Starts(head, got, "II*\0", 4) || Starts(head, got, "MM\0*", 4) || Starts(head, got, "II+\0", 4) ||
             Starts(head, got, "MM\0+", 4)) {
    // The marks with + are those of BigTIFF.
    decoder = OpenTiff(std::move(input), limits);
  } else if (got >= 12 && Starts(head, got, "RIFF", 4) && std::memcmp(head + 8, "WEBP", 4) == 0) {
    // Bytes 4 to 7 hold the RIFF size, which differs from file to file, so they are not compared.
    decoder = OpenWebp(std::move(input), limits);
  } else if (Starts(head, got, "BM", 2)) {
    decoder = OpenBmp(std::move(input), limits);
  } else if (got >= 2 && head[0] == 'P' && head[1] >= '1' && head[1] <= '7') {
    decoder = OpenPnm(std::move(input), limits);
  } else if (LooksLikeTga(head, got)) {
    // Tried last, since a format without a signature could otherwise claim files that carry one.
    decoder = OpenTga(std::move(input), limits);
  } else {
    throw RefusedFileError(
        FormatText(Texts.MsgPictureUnknownFormat, {name, "PNG, JPEG, GIF, TIFF, WebP, BMP, PBM, PGM, PPM, PAM", "TGA"}));
  }
  // Tag 1 needs no rearranging, so the decoder itself is returned and its rows go straight to the
  // caller.
  if (decoder->Orientation() == 1) return decoder;
  return std::make_unique<OrientedPicture>(std::move(decoder), limits);
}

}  // namespace pelk
