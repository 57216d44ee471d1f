// JPEG through libjpeg-turbo's scanline interface. The library reports failures by a
// jump out of its own code: every call into it goes through Guarded(), whose frames and
// the library's hold no C++ objects, so the jump skips no destructor; its message is
// then thrown as a RefusedFileError.

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>
#include <jerror.h>

#include <climits>
#include <csetjmp>
#include <cstring>
#include <exception>

#include "model/errors.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "picture/picture_decoder.h"

namespace pelk::picture {
namespace {

#define PELK_JPEG_CALLS(CALL) CALL(jpeg_std_error) CALL(jpeg_CreateDecompress) CALL(jpeg_destroy_decompress) \
  CALL(jpeg_resync_to_restart) CALL(jpeg_save_markers) CALL(jpeg_read_header) CALL(jpeg_has_multiple_scans) \
  CALL(jpeg_start_decompress) CALL(jpeg_read_scanlines)
#if defined(PELK_JPEG_SONAME)
PELK_LIBRARY_CALLS_OPENED(JpegCalls, Jpeg, PELK_JPEG_SONAME, PELK_JPEG_CALLS)
#else
PELK_LIBRARY_CALLS_LINKED(JpegCalls, Jpeg, PELK_JPEG_CALLS)
#endif

// A picture of more scans is refused: each scan is a pass over all its coefficients,
// so a few KB of scans could keep the decoder busy for hours.
constexpr int MaxScans = 1000;
constexpr std::size_t SourceBufferSize = 1 << 16;

struct JpegErrors {
  jpeg_error_mgr Manager;  // first, so that the library's pointer is ours
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX] = {};
  bool DamagedData = false;  // the data are damaged, not of a kind that cannot be read
  bool TooManyScans = false;  // our own refusal, worded in Check() (no C++ object here)
};

struct JpegSource {
  jpeg_source_mgr Manager;  // first, as above
  PictureInput* Input = nullptr;
  std::exception_ptr Failure;
  JOCTET Buffer[SourceBufferSize];
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  std::longjmp(errors->Jump, 1);
}

void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
  cinfo->err->format_message(cinfo, errors->Message);
  JumpOut(cinfo);
}

// Warnings of damaged data end the decoding; the others (an unknown JFIF version, bytes
// between markers, a damaged colour profile) are what viewers pass over too.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  switch (cinfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
#if defined(D_ARITH_CODING_SUPPORTED) || JPEG_LIB_VERSION >= 70
    case JWRN_ARITH_BAD_CODE:
#endif
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
      reinterpret_cast<JpegErrors*>(cinfo->err)->DamagedData = true;
      ErrorExit(cinfo);
    default:
      break;
  }
}

void CountScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > MaxScans) {
    reinterpret_cast<JpegErrors*>(cinfo->err)->TooManyScans = true;
    JumpOut(cinfo);
  }
}

void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  std::size_t got = 0;
  bool failed = false;
  try {
    got = source->Input->Read(source->Buffer, SourceBufferSize);
  } catch (...) {
    source->Failure = std::current_exception();
    failed = true;
  }
  if (failed) ERREXIT(cinfo, JERR_FILE_READ);
  if (got == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);  // ends the decoding (EmitMessage)
    source->Buffer[0] = 0xFF;
    source->Buffer[1] = JPEG_EOI;
    got = 2;
  }
  source->Manager.next_input_byte = source->Buffer;
  source->Manager.bytes_in_buffer = got;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  auto* source = reinterpret_cast<JpegSource*>(cinfo->src);
  while (count > static_cast<long>(source->Manager.bytes_in_buffer)) {
    count -= static_cast<long>(source->Manager.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  if (count > 0) {
    source->Manager.next_input_byte += count;
    source->Manager.bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

// Runs `call` into the library; false when the library jumped out with a failure.
template <class Call>
bool Guarded(JpegErrors& errors, const Call& call) {
  if (setjmp(errors.Jump)) return false;
  call();
  return true;
}

// The library's state, released however the decoder's construction ends.
struct JpegLibrary {
  jpeg_decompress_struct Info;
  JpegErrors Errors;
  jpeg_progress_mgr Progress{};
  bool Created = false;

  JpegLibrary() { std::memset(&Info, 0, sizeof Info); }
  ~JpegLibrary() {
    if (Created) Jpeg().jpeg_destroy_decompress(&Info);
  }
};

class JpegDecoder : public Decoder {
 public:
  JpegDecoder(std::unique_ptr<PictureInput> input, const PictureLimits& limits)
      : Decoder(std::move(input), "JPEG"), source_(std::make_unique<JpegSource>()) {
    cinfo_.err = Jpeg().jpeg_std_error(&errors_.Manager);
    errors_.Manager.error_exit = ErrorExit;
    errors_.Manager.emit_message = EmitMessage;
    // jpeg_create_decompress, the library's macro, spelt out.
    const bool created = Guarded(errors_, [&] {
      Jpeg().jpeg_CreateDecompress(&cinfo_, JPEG_LIB_VERSION, sizeof(jpeg_decompress_struct));
    });
    if (!created) throw std::bad_alloc();
    library_.Created = true;
    library_.Progress.progress_monitor = CountScans;
    cinfo_.progress = &library_.Progress;

    source_->Input = input_.get();
    source_->Manager.init_source = InitSource;
    source_->Manager.fill_input_buffer = FillInputBuffer;
    source_->Manager.skip_input_data = SkipInputData;
    source_->Manager.resync_to_restart = Jpeg().jpeg_resync_to_restart;
    source_->Manager.term_source = TermSource;
    cinfo_.src = &source_->Manager;

    Check(Guarded(errors_, [&] {
      Jpeg().jpeg_save_markers(&cinfo_, JPEG_APP0 + 1, 0xFFFF);
      Jpeg().jpeg_read_header(&cinfo_, TRUE);
    }));
    SetSize(cinfo_.image_width, cinfo_.image_height, limits);
    for (jpeg_saved_marker_ptr m = cinfo_.marker_list; m; m = m->next) {
      if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
        orientation_ = OrientationOfExif(m->data, m->data_length);
        break;
      }
    }
    switch (cinfo_.jpeg_color_space) {
      case JCS_GRAYSCALE: cinfo_.out_color_space = JCS_GRAYSCALE; break;
      case JCS_CMYK:
      case JCS_YCCK:
        cinfo_.out_color_space = JCS_CMYK;
        // Adobe's programs store the inks inverted (255 is no ink), and mark it so.
        invertedInks_ = cinfo_.saw_Adobe_marker;
        break;
      case JCS_YCbCr:
      // Four bytes a pixel, which the grey rule takes four pixels at a time.
      case JCS_RGB: cinfo_.out_color_space = JCS_EXT_RGBX; break;
      default: Unreadable(FormatText(Texts.UnreadableJpegComponents, {std::to_string(cinfo_.num_components)}));
    }
    if (Jpeg().jpeg_has_multiple_scans(&cinfo_)) {
      // The library keeps every coefficient of such a picture until its last scan.
      std::uint64_t coefficients = 0;
      for (int c = 0; c < cinfo_.num_components; ++c) {
        const jpeg_component_info& info = cinfo_.comp_info[c];
        coefficients += std::uint64_t{info.width_in_blocks} * info.height_in_blocks * DCTSIZE2 * sizeof(JCOEF);
      }
      Hold(coefficients, limits, cinfo_.progressive_mode ? Texts.HeldProgressiveJpeg : Texts.HeldJpegOfScans);
    }
    // The library's own bound: what it may allocate beyond the coefficients is its row
    // buffers, a few MiB even for the widest pictures.
    const std::uint64_t bound = limits.MaxWholePictureBytes + (std::uint64_t{64} << 20);
    cinfo_.mem->max_memory_to_use = static_cast<long>(std::min<std::uint64_t>(bound, LONG_MAX));
    Check(Guarded(errors_, [&] { Jpeg().jpeg_start_decompress(&cinfo_); }));
    samples_.resize(std::size_t{cinfo_.output_width} * static_cast<std::size_t>(cinfo_.output_components));
  }

 protected:
  void DecodeRow(std::uint8_t* grey) override {
    JSAMPROW row = samples_.data();
    JDIMENSION got = 0;
    Check(Guarded(errors_, [&] { got = Jpeg().jpeg_read_scanlines(&cinfo_, &row, 1); }));
    if (got != 1) Damaged(Texts.DamageEndsBeforePicture);
    const std::uint8_t* s = samples_.data();
    switch (cinfo_.out_color_space) {
      case JCS_GRAYSCALE:
        std::memcpy(grey, s, width_);
        break;
      case JCS_CMYK:
        for (std::uint32_t x = 0; x < width_; ++x, s += 4) {
          grey[x] = invertedInks_ ? GreyOfInks(255 - s[0], 255 - s[1], 255 - s[2], 255 - s[3])
                                  : GreyOfInks(s[0], s[1], s[2], s[3]);
        }
        break;
      default:  // JCS_EXT_RGBX
        GreyOfRgbxRow(s, grey, width_);
        break;
    }
  }

 private:
  void Check(bool done) {
    if (done) return;
    if (source_->Failure) std::rethrow_exception(source_->Failure);
    const std::string why =
        errors_.TooManyScans ? FormatText(Texts.DamageTooManyScans, {std::to_string(MaxScans)}) : errors_.Message;
    // The library's message (English, from its own table) goes into our frame as it stands.
    if (errors_.DamagedData) Damaged(why);
    Refuse(FormatText(Texts.MsgPictureLibraryRefused, {Name(), format_, why}));
  }

  std::unique_ptr<JpegSource> source_;
  JpegLibrary library_;
  jpeg_decompress_struct& cinfo_ = library_.Info;
  JpegErrors& errors_ = library_.Errors;
  bool invertedInks_ = false;
  std::vector<JSAMPLE> samples_;
};

}  // namespace

std::unique_ptr<Decoder> OpenJpeg(std::unique_ptr<PictureInput> input, const PictureLimits& limits) {
  return std::make_unique<JpegDecoder>(std::move(input), limits);
}

}  // namespace pelk::picture
