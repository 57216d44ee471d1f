// TIFF through libtiff: the first page, in strips read row by row where the library can
// (interleaved samples), in bands of a strip or a row of tiles otherwise; grey, palette,
// RGB and CMYK pictures of 1 to 16 bits, with or without alpha.

#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

// Decodes the first page of a TIFF into rows of 8-bit grey through libtiff, whose functions are
// called through Tiff() and listed in this macro. The constructor opens the file, reads the tags,
// refuses layouts that Convert can't handle and sizes the buffers. DecodeRow then fetches a
// scanline, or has ReadBand assemble a band of interleaved rows from tiles or separate planes, and
// Convert makes grey of the row. libtiff reads the input through the static callbacks, which leave
// errors and exceptions in members for Fail to raise.
#define PELK_TIFF_CALLS(CALL) CALL(TIFFOpenOptionsAlloc) CALL(TIFFOpenOptionsFree) \
  CALL(TIFFOpenOptionsSetMaxSingleMemAlloc) CALL(TIFFOpenOptionsSetErrorHandlerExtR) \
  CALL(TIFFOpenOptionsSetWarningHandlerExtR) CALL(TIFFClientOpenExt) CALL(TIFFClose) CALL(TIFFGetField) \
  CALL(TIFFGetFieldDefaulted) CALL(TIFFSetField) CALL(TIFFIsTiled) CALL(TIFFTileSize) CALL(TIFFStripSize) \
  CALL(TIFFScanlineSize) CALL(TIFFReadScanline) CALL(TIFFReadTile) CALL(TIFFReadEncodedStrip) \
  CALL(TIFFComputeStrip)
#if defined(PELK_TIFF_SONAME)
PELK_LIBRARY_CALLS_OPENED(TiffCalls, Tiff, PELK_TIFF_SONAME, PELK_TIFF_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(TiffCalls, Tiff, PELK_TIFF_CALLS)
#endif

class TiffDecoder : public Decoder {
 public:
  // Order matters here: the size, sample layout and photometric must be settled before the alpha,
  // palette and buffer sizes that are worked out from them.
  TiffDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits) : Decoder(std::move(input), "TIFF") {
    std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(Tiff().TIFFOpenOptionsAlloc(),
                                                                         Tiff().TIFFOpenOptionsFree);
    if (!options) throw std::bad_alloc();
    // The library's own bound on any block it allocates: beyond what a picture read whole
    // may take, its strip buffers of a few MiB.
    const std::uint64_t bound = limits.MaxWholePictureBytes + (std::uint64_t{64} << 20);
    // The library takes a signed size, so the bound is capped to stay positive after the cast.
    Tiff().TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(std::min<std::uint64_t>(bound, INT64_MAX)));
    Tiff().TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &TiffDecoder::NoteError, this);
    Tiff().TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &TiffDecoder::IgnoreWarning, this);
    // libtiff keeps `this` as its handle and calls back during the open itself, so the members the
    // callbacks use must already be initialised and the decoder must stay at this address. The "m"
    // in the mode turns memory mapping off, so data comes through ReadProc.
    tiff_.reset(Tiff().TIFFClientOpenExt(Name().c_str(), "rm", this, &TiffDecoder::ReadProc, &TiffDecoder::WriteProc,
                                  &TiffDecoder::SeekProc, &TiffDecoder::CloseProc, &TiffDecoder::SizeProc,
                                  &TiffDecoder::MapProc, &TiffDecoder::UnmapProc, options.get()));
    if (!tiff_) Fail(Texts.DamageCannotOpen);
    TIFF* tif = tiff_.get();

    std::uint32_t width = 0, height = 0;
    if (!Tiff().TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !Tiff().TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) {
      Fail(Texts.DamageNoPictureSize);
    }
    SetSize(width, height, limits);
    std::uint16_t orientation = 1, sampleFormat = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG, compression = 1;
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits_);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples_);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // A missing or out-of-range orientation leaves orientation_ as it was.
    if (Tiff().TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation) && orientation >= 1 && orientation <= 8) {
      orientation_ = orientation;
    }
    // Without the tag the sample count decides: three or more are taken as RGB, fewer as grey with
    // black at zero.
    if (!Tiff().TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric_)) {
      photometric_ = samples_ >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
    }
    // With one sample per pixel both planar layouts are the same, so such a picture stays on the
    // simpler scanline path.
    separate_ = planar == PLANARCONFIG_SEPARATE && samples_ > 1;
    if (sampleFormat != SAMPLEFORMAT_UINT && sampleFormat != SAMPLEFORMAT_VOID) {
      Unreadable(sampleFormat == SAMPLEFORMAT_IEEEFP ? Texts.UnreadableTiffFloatSamples : Texts.UnreadableTiffSignedSamples);
    }
    if (photometric_ == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
      // The library turns the JPEG's own colours into RGB.
      Tiff().TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      // From here on the picture counts as RGB; YCbCr under any other compression reaches the
      // default case below and is refused.
      photometric_ = PHOTOMETRIC_RGB;
    }
    std::uint32_t colourSamples = 0;
    switch (photometric_) {
      case PHOTOMETRIC_MINISWHITE:
      case PHOTOMETRIC_MINISBLACK: colourSamples = 1; break;
      case PHOTOMETRIC_PALETTE: colourSamples = 1; break;
      case PHOTOMETRIC_RGB: colourSamples = 3; break;
      case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inkSet = INKSET_CMYK;
        Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
        if (inkSet != INKSET_CMYK) Unreadable(Texts.UnreadableTiffInks);
        colourSamples = 4;
        break;
      }
      default:
        Unreadable(FormatText(Texts.UnreadableTiffPhotometric, {std::to_string(photometric_)}));
    }
    // Convert reads this many samples from each pixel without further checks.
    if (samples_ < colourSamples) Damaged(Texts.DamageFewSamples);
    const bool packed = bits_ == 1 || bits_ == 2 || bits_ == 4;
    // Packed samples are accepted only for grey and palette pictures with interleaved samples:
    // ReadBand copies separate planes in whole bytes, and bits_ / 8 would be 0 for them.
    if (!(bits_ == 8 || bits_ == 16 || (packed && colourSamples == 1 && !separate_))) {
      Unreadable(FormatText(Texts.UnreadableTiffBits, {std::to_string(bits_)}));
    }
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    if (Tiff().TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes)) {
      if (extraCount > 0 && extraTypes && samples_ > colourSamples) {
        // Only the first extra sample is considered, as Convert looks for alpha directly after the
        // colour samples. Extra samples of another type leave the picture opaque.
        if (extraTypes[0] == EXTRASAMPLE_ASSOCALPHA) alpha_ = Alpha::Premultiplied;
        if (extraTypes[0] == EXTRASAMPLE_UNASSALPHA) alpha_ = Alpha::Straight;
      }
    } else if (photometric_ == PHOTOMETRIC_RGB && samples_ == 4) {
      // Four samples of RGB with no tag that says what the fourth is (as some libraries
      // write RGBA): image programs take it as unassociated alpha.
      alpha_ = Alpha::Straight;
    }
    colourSamples_ = colourSamples;
    if (photometric_ == PHOTOMETRIC_PALETTE) {
      if (bits_ > 8) Unreadable(Texts.UnreadableTiffPalette);
      ReadPalette();
    }

    // Bytes of one interleaved row, rounded up: 10 pixels of one 1-bit sample take 2.
    rowBytes_ = (std::uint64_t{width_} * samples_ * bits_ + 7) / 8;
    tiled_ = Tiff().TIFFIsTiled(tif);
    if (tiled_) {
      Tiff().TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth_);
      Tiff().TIFFGetField(tif, TIFFTAG_TILELENGTH, &bandRows_);
      if (tileWidth_ == 0 || bandRows_ == 0) Damaged(Texts.DamageTilesNoSize);
    } else if (separate_) {
      Tiff().TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &bandRows_);
      // The tag's default is the largest 32-bit number, meaning one strip for the whole picture,
      // so it is cut to the height. The lower bound of 1 keeps DecodeRow from dividing by zero.
      bandRows_ = std::min(std::max<std::uint32_t>(bandRows_, 1), height_);
    }
    if (tiled_ || separate_) {
      // A band of rows: a strip of every sample plane, or a row of tiles.
      const tmsize_t pieceBytes = tiled_ ? Tiff().TIFFTileSize(tif) : Tiff().TIFFStripSize(tif);
      if (pieceBytes <= 0) Damaged(tiled_ ? Texts.DamageTilesTooLarge : Texts.DamageStripsTooLarge);
      const std::uint64_t bandBytes = rowBytes_ * bandRows_;
      // Both buffers are counted: the assembled band and the single tile or strip being read into
      // it.
      Hold(bandBytes + static_cast<std::uint64_t>(pieceBytes), limits, tiled_ ? Texts.HeldTiledTiff : Texts.HeldSeparateTiff,
           tiled_ ? Texts.HeldByTileRows : Texts.HeldByStrips);
      band_.resize(static_cast<std::size_t>(bandBytes));
      piece_.resize(static_cast<std::size_t>(pieceBytes));
    } else {
      const tmsize_t scanline = Tiff().TIFFScanlineSize(tif);
      // The buffer takes the library's own row size, because TIFFReadScanline writes that much; a
      // size below rowBytes_ would let Convert read past the end.
      if (scanline <= 0 || static_cast<std::uint64_t>(scanline) < rowBytes_) Damaged(Texts.DamageRowsNoSize);
      band_.resize(static_cast<std::size_t>(scanline));
    }
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    const std::uint8_t* row;
    if (tiled_ || separate_) {
      // bandStart_ is 0 before anything is read, so row 0 has to force the first load. With bands
      // of 16 rows, rows 1 to 15 reuse it and row 16 loads the band starting at 16.
      if (rowsRead_ == 0 || rowsRead_ - bandStart_ >= bandRows_) ReadBand(rowsRead_ - rowsRead_ % bandRows_);
      row = band_.data() + (rowsRead_ - bandStart_) * rowBytes_;
    } else {
      if (Tiff().TIFFReadScanline(tiff_.get(), band_.data(), rowsRead_, 0) < 0) Fail(FormatText(Texts.DamageRowUnreadable, {std::to_string(rowsRead_)}));
      row = band_.data();
    }
    Convert(row, grey);
  }

 private:
  enum class Alpha { None, Straight, Premultiplied };

  // Reduces the map to grey once, so that Convert only looks levels up. The three arrays belong to
  // the library and hold 16-bit values, one for each possible sample: 16 entries at 4 bits.
  void ReadPalette() {
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!Tiff().TIFFGetField(tiff_.get(), TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
      Damaged(Texts.DamagePaletteMissing);
    }
    const std::size_t entries = std::size_t{1} << std::min<unsigned>(bits_, 8);
    for (std::size_t i = 0; i < entries; ++i) {
      palette_[i] = GreyOfColour(ScaleSample(red[i], 65535), ScaleSample(green[i], 65535), ScaleSample(blue[i], 65535));
    }
  }

  // Rows from `first` on: a strip of each sample plane, or the row of tiles, put together
  // as interleaved rows.
  void ReadBand(std::uint32_t first) {
    TIFF* tif = tiff_.get();
    bandStart_ = first;
    // The last band may be shorter: at a height of 100 with bands of 64, the one starting at 64
    // has 36 rows.
    const std::uint32_t rows = std::min(bandRows_, height_ - first);
    const std::uint32_t planes = separate_ ? samples_ : 1;
    const std::uint32_t bytesPerSample = bits_ / 8;  // separate planes and tiles of packed bits: see below
    for (std::uint32_t plane = 0; plane < planes; ++plane) {
      const std::uint32_t pieceWidth = tiled_ ? tileWidth_ : width_;
      // Strips span the full width, so this loop runs once for them; for tiles it walks along the
      // row of tiles.
      for (std::uint32_t x0 = 0; x0 < width_; x0 += pieceWidth) {
        tmsize_t got;
        if (tiled_) {
          got = Tiff().TIFFReadTile(tif, piece_.data(), x0, first, 0, static_cast<std::uint16_t>(plane));
        } else {
          got = Tiff().TIFFReadEncodedStrip(tif, Tiff().TIFFComputeStrip(tif, first, static_cast<std::uint16_t>(plane)), piece_.data(),
                                     static_cast<tmsize_t>(piece_.size()));
        }
        if (got < 0) Fail(FormatText(Texts.DamageRowsUnreadable, {std::to_string(first)}));
        const std::uint32_t columns = std::min(pieceWidth, width_ - x0);
        // Stride inside the piece, which for a tile includes the padding beyond the picture's
        // edge. A piece of a separate plane holds one sample per pixel.
        const std::uint64_t pieceRowBytes = (std::uint64_t{pieceWidth} * (separate_ ? 1 : samples_) * bits_ + 7) / 8;
        for (std::uint32_t y = 0; y < rows; ++y) {
          const std::uint8_t* from = piece_.data() + y * pieceRowBytes;
          // Only rows that belong to the picture must be present, so a final strip holding fewer
          // rows than the others is accepted.
          if ((y + 1) * pieceRowBytes > static_cast<std::uint64_t>(got)) Fail(FormatText(Texts.DamageRowsCutShort, {std::to_string(first)}));
          std::uint8_t* to = band_.data() + y * rowBytes_;
          if (!separate_) {
            // Tiles are 16 pixels wide or more, so even packed bits start on a byte.
            const std::uint64_t start = (std::uint64_t{x0} * samples_ * bits_) / 8;
            // Cuts off the padding of the last tile. For 100 RGB pixels of 8 bits in tiles of 32,
            // the tile at x0 = 96 starts at byte 288 of 300, so 12 of its 96 bytes are copied.
            const std::uint64_t count = std::min<std::uint64_t>(pieceRowBytes, rowBytes_ - start);
            std::memcpy(to + start, from, static_cast<std::size_t>(count));
          } else {
            for (std::uint32_t x = 0; x < columns; ++x) {
              // Spreads one plane over the interleaved row: with three 8-bit samples, pixel 5 of
              // plane 1 goes to byte 5 * 3 + 1 = 16.
              std::memcpy(to + ((std::uint64_t{x0} + x) * samples_ + plane) * bytesPerSample, from + std::uint64_t{x} * bytesPerSample,
                          bytesPerSample);
            }
          }
        }
      }
    }
  }

  // The index counts samples from the start of the row, not pixels.
  std::uint32_t Sample(const std::uint8_t* row, std::size_t index) const {
    switch (bits_) {
      case 16: {
        std::uint16_t v;
        std::memcpy(&v, row + 2 * index, 2);  // the library gives them in the machine's order
        return v;
      }
      case 8: return row[index];
      default: {
        const std::size_t bit = index * bits_;
        // Packed samples start at the high bits of a byte. At 2 bits, sample 5 begins at bit 10,
        // so byte 1 is shifted right by 4 and masked with 3.
        return (row[bit >> 3] >> (8 - bits_ - (bit & 7))) & ((1u << bits_) - 1);
      }
    }
  }

  // Works on interleaved samples only, which both paths of DecodeRow deliver. The colour is
  // reduced to grey first and the alpha applied to that level.
  void Convert(const std::uint8_t* row, std::uint8_t* grey) const {
    const std::uint32_t maxValue = (1u << bits_) - 1;
    const auto scaled = [&](std::size_t i) { return ScaleSample(Sample(row, i), maxValue); };
    for (std::uint32_t x = 0; x < width_; ++x) {
      const std::size_t i = std::size_t{x} * samples_;
      std::uint8_t level;
      switch (photometric_) {
        case PHOTOMETRIC_MINISWHITE: level = static_cast<std::uint8_t>(255 - scaled(i)); break;
        case PHOTOMETRIC_MINISBLACK: level = scaled(i); break;
        // The raw sample is the index here, so it must not be scaled; palette_ has room for the 8
        // bits the constructor allows.
        case PHOTOMETRIC_PALETTE: level = palette_[Sample(row, i)]; break;
        case PHOTOMETRIC_RGB: level = GreyOfColour(scaled(i), scaled(i + 1), scaled(i + 2)); break;
        // Only CMYK gets here, as the constructor refuses other photometrics and ink sets.
        default: level = GreyOfInks(scaled(i), scaled(i + 1), scaled(i + 2), scaled(i + 3)); break;
      }
      if (alpha_ == Alpha::Straight) level = OverWhite(level, scaled(i + colourSamples_));
      if (alpha_ == Alpha::Premultiplied) level = PremultipliedOverWhite(level, scaled(i + colourSamples_));
      grey[x] = level;
    }
  }

  // The library's first error text (English) goes into our frame as it stands; without one,
  // `what` says what failed.
  [[noreturn]] void Fail(const std::string& what) {
    // An exception from reading the input comes first, so the caller gets the real cause and not
    // the library's account of a failed read.
    if (readFailure_) std::rethrow_exception(readFailure_);
    Damaged(libraryError_.empty() ? what : libraryError_);
  }

  // Keeps the first message only, cut to 511 characters. Returning 1 tells libtiff that the error
  // is handled, so its global handler isn't called as well.
  static int NoteError(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    auto* self = static_cast<TiffDecoder*>(user);
    if (self->libraryError_.empty()) {
      char text[512];
      std::vsnprintf(text, sizeof text, format, arguments);
      self->libraryError_ = text;
    }
    return 1;
  }
  static int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

  // Reads at the decoder's own offset_, which SeekProc moves. Exceptions must not pass through the
  // library's C code, so they are stored for Fail and reported to libtiff as -1.
  static tmsize_t ReadProc(thandle_t handle, void* target, tmsize_t count) {
    auto* self = static_cast<TiffDecoder*>(handle);
    try {
      const std::size_t got = self->input_->ReadAt(self->offset_, target, static_cast<std::size_t>(count));
      self->offset_ += got;
      return static_cast<tmsize_t>(got);
    } catch (...) {
      self->readFailure_ = std::current_exception();
      return -1;
    }
  }
  // The file is opened for reading only, so any write fails.
  static tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
  static toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* self = static_cast<TiffDecoder*>(handle);
    if (whence == SEEK_CUR) offset += self->offset_;
    if (whence == SEEK_END) offset += self->input_->Size();
    self->offset_ = offset;
    return offset;
  }
  // Nothing to close: the input belongs to the decoder, not to the library.
  static int CloseProc(thandle_t) { return 0; }
  static toff_t SizeProc(thandle_t handle) { return static_cast<TiffDecoder*>(handle)->input_->Size(); }
  // Returning 0 says that no mapping is available.
  static int MapProc(thandle_t, void**, toff_t*) { return 0; }
  static void UnmapProc(thandle_t, void*, toff_t) {}

  struct CloseTiff {
    void operator()(TIFF* tif) const { Tiff().TIFFClose(tif); }
  };

  std::uint64_t offset_ = 0;
  std::exception_ptr readFailure_;
  std::string libraryError_;
  // Declared after the members that the callbacks use, so it is destroyed before them and
  // TIFFClose can still call back.
  std::unique_ptr<TIFF, CloseTiff> tiff_;
  // TIFFGetField writes through untyped variadic pointers, so the widths must match what libtiff
  // stores for each tag: 16 bits for these, 32 for the tile sizes and rows per strip below. The
  // compiler can't catch a mismatch.
  std::uint16_t bits_ = 1, samples_ = 1, photometric_ = PHOTOMETRIC_MINISBLACK;
  std::uint32_t colourSamples_ = 1;
  bool separate_ = false, tiled_ = false;
  Alpha alpha_ = Alpha::None;
  std::array<std::uint8_t, 256> palette_{};
  std::uint64_t rowBytes_ = 0;
  std::uint32_t tileWidth_ = 0, bandRows_ = 1, bandStart_ = 0;
  // band_ holds the interleaved rows, or one scanline; piece_ holds a single tile or strip and
  // stays empty on the scanline path.
  std::vector<std::uint8_t> band_, piece_;
};

}  // namespace

std::unique_ptr<Decoder> OpenTiff(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<TiffDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
