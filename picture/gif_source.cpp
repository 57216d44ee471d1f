// GIF through giflib: the first frame on its logical screen, as viewers show it before
// any animation. Pixels outside the frame and of the transparent index are white; an
// interlaced frame is held whole.

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

// The giflib functions called through Gif(), listed once so that both forms below take the same
// set.
#define PELK_GIF_CALLS(CALL) CALL(DGifOpen) CALL(DGifGetRecordType) CALL(DGifGetImageDesc) \
  CALL(DGifGetExtension) CALL(DGifGetExtensionNext) CALL(GifErrorString) CALL(DGifGetLine) \
  CALL(DGifCloseFile)
#if defined(PELK_GIF_SONAME)
PELK_LIBRARY_CALLS_OPENED(GifCalls, Gif, PELK_GIF_SONAME, PELK_GIF_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(GifCalls, Gif, PELK_GIF_CALLS)
#endif

class GifDecoder : public Decoder {
 public:
  // Walks the records up to the first image descriptor and stops there, which leaves giflib
  // standing at the frame's pixel data for DecodeFrameRow.
  GifDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits) : Decoder(std::move(input), "GIF") {
    int error = 0;
    // giflib keeps `this` as UserData and already calls ReadBytes during the open, to read the
    // header.
    file_.reset(Gif().DGifOpen(this, &GifDecoder::ReadBytes, &error));
    if (!file_) Fail(error);
    GifFileType* gif = file_.get();
    // The logical screen is checked before any frame is looked at.
    if (gif->SWidth > 0 && gif->SHeight > 0) SetSize(static_cast<std::uint64_t>(gif->SWidth), static_cast<std::uint64_t>(gif->SHeight), limits);
    // -1 stands for no transparent index; a real one comes from a byte and is 0 to 255.
    int transparent = -1;
    for (bool found = false; !found;) {
      GifRecordType record;
      if (Gif().DGifGetRecordType(gif, &record) == GIF_ERROR) Fail(gif->Error);
      switch (record) {
        case IMAGE_DESC_RECORD_TYPE:
          if (Gif().DGifGetImageDesc(gif) == GIF_ERROR) Fail(gif->Error);
          found = true;
          break;
        case EXTENSION_RECORD_TYPE: {
          int code = 0;
          GifByteType* block = nullptr;
          // giflib puts the block's length in byte 0 and its data after it, so block[1] holds the
          // flags and block[4] the index.
          if (Gif().DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(gif->Error);
          // The graphic control block before the frame names its transparent index.
          if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4 && (block[1] & 1)) transparent = block[4];
          // The remaining sub-blocks must be read up to the null that ends them before the next
          // record can be asked for.
          while (block) {
            if (Gif().DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(gif->Error);
          }
          break;
        }
        case TERMINATE_RECORD_TYPE:
          Refuse(FormatText(Texts.MsgPictureNoFrame, {Name(), format_}));
        default:
          break;
      }
    }
    const GifImageDesc& frame = gif->Image;
    // Checked while still signed: a negative value would become a huge one in the casts below.
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0) Damaged(Texts.DamageNoFramePixels);
    // The canvas is made to hold the whole frame: a screen 100 wide with a frame 20 wide at Left
    // 90 gives a width of 110. DecodeFrameRow relies on this when it writes at frameLeft_ + x.
    frameLeft_ = static_cast<std::uint32_t>(frame.Left);
    frameTop_ = static_cast<std::uint32_t>(frame.Top);
    frameWidth_ = static_cast<std::uint32_t>(frame.Width);
    frameHeight_ = static_cast<std::uint32_t>(frame.Height);
    interlaced_ = frame.Interlace;
    // The logical screen, grown where a frame reaches beyond it, as viewers grow it.
    SetSize(std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)), std::uint64_t{frameLeft_} + frameWidth_),
            std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), std::uint64_t{frameTop_} + frameHeight_),
            limits);

    // A frame's own colour table goes before the one shared by the file.
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours) Damaged(Texts.DamageNoColourTable);
    grey_.fill(255);  // an index beyond the table counts as white
    for (int i = 0; i < colours->ColorCount && i < 256; ++i) {
      const GifColorType& c = colours->Colors[i];
      grey_[static_cast<std::size_t>(i)] = GreyOfColour(c.Red, c.Green, c.Blue);
    }
    // Must come after the table is filled, or the index would get its table colour back.
    if (transparent >= 0) grey_[static_cast<std::size_t>(transparent)] = 255;
    indices_.resize(frameWidth_);
    if (interlaced_) Hold(std::uint64_t{width_} * height_, limits, Texts.HeldInterlacedGif);
  }

  // Gives the whole canvas only for an interlaced frame of which no row has been read yet,
  // otherwise an empty vector. Afterwards all rows count as read.
  std::vector<std::uint8_t> TakeWholePicture() override {
    if (!interlaced_ || rowsRead_ > 0) return {};
    DecodeInterlaced();
    rowsRead_ = height_;
    return whole_.Take();
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (interlaced_) {
      if (!whole_.Filled()) DecodeInterlaced();
      std::memcpy(grey, whole_.Row(rowsRead_), width_);
      return;
    }
    std::memset(grey, 255, width_);
    // The first test keeps the unsigned subtraction from wrapping. With frameTop_ 10 and
    // frameHeight_ 5, canvas rows 10 to 14 take a row from giflib and the others stay white.
    if (rowsRead_ >= frameTop_ && rowsRead_ - frameTop_ < frameHeight_) DecodeFrameRow(grey);
  }

 private:
  // An exception must not pass through giflib's C code, so it is kept in readFailure_ and 0 bytes
  // are reported; giflib then fails, and Fail throws the kept exception again.
  static int ReadBytes(GifFileType* gif, GifByteType* target, int count) {
    auto* self = static_cast<GifDecoder*>(gif->UserData);
    try {
      return static_cast<int>(self->input_->Read(target, static_cast<std::size_t>(count)));
    } catch (...) {
      self->readFailure_ = std::current_exception();
      return 0;
    }
  }

  [[noreturn]] void Fail(int error) {
    // Comes first, since otherwise a failed read of the input would be reported as a damaged
    // picture.
    if (readFailure_) std::rethrow_exception(readFailure_);
    if (error == D_GIF_ERR_READ_FAILED || error == D_GIF_ERR_EOF_TOO_SOON) Damaged(Texts.DamageEndsBeforePicture);
    // The library's own message (English) goes into our frame as it stands.
    const char* text = Gif().GifErrorString(error);
    Damaged(text ? std::string(text) : FormatText(Texts.DamageGifError, {std::to_string(error)}));
  }

  // The next row of the frame into its place in `canvasRow`.
  void DecodeFrameRow(std::uint8_t* canvasRow) {
    // Each call unpacks the next stored row and cannot go back, so this must run once per frame
    // row, in the order of the file.
    if (Gif().DGifGetLine(file_.get(), indices_.data(), static_cast<int>(frameWidth_)) == GIF_ERROR) Fail(file_->Error);
    for (std::uint32_t x = 0; x < frameWidth_; ++x) canvasRow[frameLeft_ + x] = grey_[indices_[x]];
  }

  // The file holds the rows in four passes, and each is put straight into its final place. A frame
  // of 10 rows arrives as 0 8, then 4, then 2 6, then 1 3 5 7 9. A pass that starts beyond the
  // frame's height is empty.
  void DecodeInterlaced() {
    whole_.Fill(width_, height_, 255);
    static constexpr std::uint32_t Start[4] = {0, 4, 2, 1};
    static constexpr std::uint32_t Step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (std::uint32_t y = Start[pass]; y < frameHeight_; y += Step[pass]) DecodeFrameRow(whole_.Row(frameTop_ + y));
    }
  }

  struct CloseGif {
    void operator()(GifFileType* gif) const {
      // The closing error is dropped, as a deleter has no one to report it to.
      int error = 0;
      Gif().DGifCloseFile(gif, &error);
    }
  };

  // giflib holds a pointer to this decoder, so the object must stay at one address while the file
  // is open.
  std::unique_ptr<GifFileType, CloseGif> file_;
  std::exception_ptr readFailure_;
  std::uint32_t frameLeft_ = 0, frameTop_ = 0, frameWidth_ = 0, frameHeight_ = 0;
  bool interlaced_ = false;
  // The grey level of each colour index, with white for the transparent one and those beyond the
  // table.
  std::array<std::uint8_t, 256> grey_{};
  std::vector<GifPixelType> indices_;
  WholeGreyPicture whole_;
};

}  // namespace

// The headers are read in the constructor, so a file refused there throws from this call, before
// any row is asked for.
std::unique_ptr<Decoder> OpenGif(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<GifDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
