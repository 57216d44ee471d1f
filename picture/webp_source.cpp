// WebP through libwebp: its first frame on its canvas. The library decodes a picture only
// whole, so the file and the decoded frame are held (within the limit).

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

#define PELK_WEBPDEMUX_CALLS(CALL) CALL(WebPDemuxInternal) CALL(WebPDemuxDelete) CALL(WebPDemuxGetI) \
  CALL(WebPDemuxGetChunk) CALL(WebPDemuxGetFrame) CALL(WebPDemuxReleaseChunkIterator) \
  CALL(WebPDemuxReleaseIterator)
#if defined(PELK_WEBPDEMUX_SONAME)
PELK_LIBRARY_CALLS_OPENED(WebpDemuxCalls, WebpDemux, PELK_WEBPDEMUX_SONAME, PELK_WEBPDEMUX_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(WebpDemuxCalls, WebpDemux, PELK_WEBPDEMUX_CALLS)
#endif

#define PELK_WEBP_CALLS(CALL) CALL(WebPDecode) CALL(WebPFreeDecBuffer) CALL(WebPInitDecoderConfigInternal)
#if defined(PELK_WEBP_SONAME)
PELK_LIBRARY_CALLS_OPENED(WebpCalls, Webp, PELK_WEBP_SONAME, PELK_WEBP_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(WebpCalls, Webp, PELK_WEBP_CALLS)
#endif

const std::string& StatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return Texts.DamageOutOfMemory;
    case VP8_STATUS_INVALID_PARAM: return Texts.DamageInvalidParameter;
    case VP8_STATUS_BITSTREAM_ERROR: return Texts.DamageDataUndecodable;
    case VP8_STATUS_UNSUPPORTED_FEATURE: return Texts.DamageFeatureUnreadable;
    case VP8_STATUS_NOT_ENOUGH_DATA: return Texts.DamageEndsBeforePicture;
    default: return Texts.DamageUndecodable;
  }
}

class WebpDecoder : public Decoder {
 public:
  WebpDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits) : Decoder(std::move(input), "WebP") {
    const std::uint64_t size = input_->Size();
    if (size > limits.MaxWholePictureBytes) {
      Refuse(FormatText(Texts.MsgPictureFileTooLarge, {Name(), format_, MiB(size), MiB(limits.MaxWholePictureBytes)}));
    }
    held_ = size;
    file_.resize(static_cast<std::size_t>(size));
    if (input_->ReadAt(0, file_.data(), file_.size()) != file_.size()) Damaged(Texts.DamageEndsBeforePicture);
    const WebPData data{file_.data(), file_.size()};
    demux_.reset(WebpDemux().WebPDemuxInternal(&data, 0, nullptr, WEBP_DEMUX_ABI_VERSION));
    if (!demux_) Damaged(Texts.DamageChunksUnreadable);
    SetSize(WebpDemux().WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_WIDTH), WebpDemux().WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_HEIGHT), limits);
    if (WebpDemux().WebPDemuxGetI(demux_.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG) {
      WebPChunkIterator chunk;
      if (WebpDemux().WebPDemuxGetChunk(demux_.get(), "EXIF", 1, &chunk)) {
        orientation_ = OrientationOfExif(chunk.chunk.bytes, chunk.chunk.size);
        WebpDemux().WebPDemuxReleaseChunkIterator(&chunk);
      }
    }
    if (!WebpDemux().WebPDemuxGetFrame(demux_.get(), 1, &frame_)) Damaged(Texts.DamageNoFrame);
    haveFrame_ = true;
    if (frame_.width <= 0 || frame_.height <= 0 || frame_.x_offset < 0 || frame_.y_offset < 0 ||
        std::uint64_t(frame_.x_offset) + frame_.width > width_ || std::uint64_t(frame_.y_offset) + frame_.height > height_) {
      Damaged(Texts.DamageFrameOutsideCanvas);
    }
    channels_ = frame_.has_alpha ? 4 : 3;
    Hold(std::uint64_t(frame_.width) * frame_.height * channels_, limits, Texts.HeldWebp);
  }

  ~WebpDecoder() override {
    if (haveFrame_) WebpDemux().WebPDemuxReleaseIterator(&frame_);
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    if (pixels_.empty()) Decode();
    std::memset(grey, 255, width_);
    const std::uint32_t top = static_cast<std::uint32_t>(frame_.y_offset);
    if (rowsRead_ < top || rowsRead_ - top >= static_cast<std::uint32_t>(frame_.height)) return;
    const std::uint8_t* s = pixels_.data() + std::size_t(rowsRead_ - top) * frame_.width * channels_;
    std::uint8_t* out = grey + frame_.x_offset;
    for (int x = 0; x < frame_.width; ++x, s += channels_) {
      const std::uint8_t level = GreyOfColour(s[0], s[1], s[2]);
      out[x] = channels_ == 4 ? OverWhite(level, s[3]) : level;
    }
    if (rowsRead_ + 1 == height_) pixels_ = {};
  }

 private:
  void Decode() {
    WebPDecoderConfig config;
    if (!Webp().WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION)) throw std::bad_alloc();
    pixels_.resize(std::size_t(frame_.width) * frame_.height * channels_);
    config.output.colorspace = channels_ == 4 ? MODE_RGBA : MODE_RGB;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels_.data();
    config.output.u.RGBA.stride = frame_.width * channels_;
    config.output.u.RGBA.size = pixels_.size();
    const VP8StatusCode status = Webp().WebPDecode(frame_.fragment.bytes, frame_.fragment.size, &config);
    Webp().WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) Damaged(StatusText(status));
    if (config.output.width != frame_.width || config.output.height != frame_.height) {
      Damaged(Texts.DamageFrameSize);
    }
    file_ = {};
  }

  struct DeleteDemuxer {
    void operator()(WebPDemuxer* demux) const { WebpDemux().WebPDemuxDelete(demux); }
  };

  std::vector<std::uint8_t> file_;
  std::unique_ptr<WebPDemuxer, DeleteDemuxer> demux_;
  WebPIterator frame_{};
  bool haveFrame_ = false;
  int channels_ = 3;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::unique_ptr<Decoder> OpenWebp(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<WebpDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
