#include "picture/picture_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "model/errors.h"
#include "model/files.h"
#include "model/language_texts.h"
#include "model/text_encoding.h"
#include "picture/grey_rule.h"
#include "picture/library_calls.h"
#include "testing/sample_texts.h"
#include "testing/temp_folder.h"

namespace pelk {
namespace {

const std::filesystem::path Fixtures = std::filesystem::path(PELK_SOURCE_DIR) / "tests" / "data" / "pictures";

TEST(GreyRuleTest, ScalesSamplesRoundingHalvesUp) {
  struct Case { std::uint32_t Value, MaxValue; std::uint8_t Level; };
  for (Case c : {Case{0, 1, 0}, Case{1, 1, 255}, Case{1, 3, 85}, Case{16, 31, 132}, Case{32, 63, 130},
                 Case{500, 1000, 128}, Case{2, 1000, 1}, Case{1, 1000, 0}, Case{128, 65535, 0}, Case{129, 65535, 1},
                 Case{385, 65535, 1}, Case{386, 65535, 2}, Case{65535, 65535, 255}}) {
    SCOPED_TRACE(std::to_string(c.Value) + "/" + std::to_string(c.MaxValue));
    EXPECT_EQ(ScaleSample(c.Value, c.MaxValue), c.Level);
  }
}

TEST(GreyRuleTest, ARowOfColoursTakenFourPixelsAtATimeGivesEveryLevelOfTheRule) {
  // Every colour once, in rows of lengths that leave 0 to 7 pixels after the groups of 8.
  std::vector<std::uint8_t> rgbx, grey;
  for (const std::size_t width : {std::size_t{1} << 24, std::size_t{13}, std::size_t{7}}) {
    rgbx.assign(4 * width, 0xAB);
    for (std::size_t c = 0; c < width; ++c) {
      const std::uint32_t colour = static_cast<std::uint32_t>((c * 2654435761u) & 0xFFFFFF);
      rgbx[4 * c] = static_cast<std::uint8_t>(colour >> 16);
      rgbx[4 * c + 1] = static_cast<std::uint8_t>(colour >> 8);
      rgbx[4 * c + 2] = static_cast<std::uint8_t>(colour);
    }
    grey.assign(width + 1, 0x5A);
    GreyOfRgbxRow(rgbx.data(), grey.data(), width);
    for (std::size_t c = 0; c < width; ++c) {
      ASSERT_EQ(grey[c], GreyOfColour(rgbx[4 * c], rgbx[4 * c + 1], rgbx[4 * c + 2])) << "pixel " << c;
    }
    EXPECT_EQ(grey[width], 0x5A);  // nothing written past the row
  }
}

TEST(GreyRuleTest, ColoursInksAndAlpha) {
  EXPECT_EQ(GreyOfColour(255, 255, 255), 255);
  EXPECT_EQ(GreyOfColour(255, 0, 0), 76);     // (76245 + 500) div 1000
  EXPECT_EQ(GreyOfColour(0, 255, 0), 150);    // 149685
  EXPECT_EQ(GreyOfColour(0, 0, 255), 29);     // 29070
  EXPECT_EQ(GreyOfColour(1, 0, 1), 0);        // 413 + 500 < 1000
  EXPECT_EQ(GreyOfColour(2, 0, 0), 1);        // 598 + 500: halves and more go up
  EXPECT_EQ(OverWhite(0, 0), 255);
  EXPECT_EQ(OverWhite(0, 255), 0);
  EXPECT_EQ(OverWhite(0, 128), 127);          // (127 x 255 + 127) div 255
  EXPECT_EQ(OverWhite(100, 51), 224);         // (5100 + 52020 + 127) div 255
  EXPECT_EQ(GreyOfInks(0, 0, 0, 0), 255);
  EXPECT_EQ(GreyOfInks(0, 0, 0, 255), 0);
  EXPECT_EQ(GreyOfInks(255, 0, 0, 0), 179);   // cyan: R 0, G and B 255
  EXPECT_EQ(GreyOfInks(0, 0, 0, 128), 127);   // round(255 x 127 / 255) each
}

std::vector<std::uint8_t> ReadTruth(const std::filesystem::path& path, std::uint32_t& width, std::uint32_t& height) {
  std::istringstream in(ReadWholeFile(path.string()));
  std::string magic;
  unsigned maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  std::vector<std::uint8_t> levels(std::size_t{width} * height);
  in.read(reinterpret_cast<char*>(levels.data()), static_cast<std::streamsize>(levels.size()));
  if (magic != "P5" || maxValue != 255 || !in) throw std::runtime_error("bad truth " + path.string());
  return levels;
}

std::vector<std::uint8_t> ReadAllRows(PictureSource& picture) {
  std::vector<std::uint8_t> levels(std::size_t{picture.Width()} * picture.Height());
  for (std::uint32_t y = 0; y < picture.Height(); ++y) picture.ReadRow(levels.data() + std::size_t{y} * picture.Width());
  return levels;
}

// Pictures made by image programs (tests/data/pictures/make-fixtures), each with the grey
// levels that viewers show for it by the grey rule.
TEST(PictureFormatsTest, EveryPictureOfImageProgramsMatchesItsTruthPixelForPixel) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Fixtures)) {
    const std::string truthName = entry.path().filename().string();
    const std::string suffix = ".truth.pgm";
    if (truthName.size() <= suffix.size() || truthName.compare(truthName.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    const std::string pictureName = truthName.substr(0, truthName.size() - suffix.size());
    SCOPED_TRACE(pictureName);
    std::uint32_t width = 0, height = 0;
    const std::vector<std::uint8_t> truth = ReadTruth(entry.path(), width, height);
    auto picture = OpenPictureSource((Fixtures / pictureName).string());
    ASSERT_EQ(picture->Width(), width);
    ASSERT_EQ(picture->Height(), height);
    const std::vector<std::uint8_t> levels = ReadAllRows(*picture);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (levels[i] != truth[i]) {
        ADD_FAILURE() << "pixel " << i % width << "," << i / width << " is " << int(levels[i]) << ", not " << int(truth[i]);
        break;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(PictureFormatsTest, TheFormatIsFoundByContentNotByName) {
  struct Case { const char* Picture; const char* Format; bool OneBitBmp; };
  for (Case c : {Case{"pillow-rgb.png", "PNG", false}, Case{"imagemagick-progressive.jpg", "JPEG", false},
                 Case{"pillow.gif", "GIF", false}, Case{"imagemagick-lzw.tif", "TIFF", false},
                 Case{"cwebp-lossy.webp", "WebP", false}, Case{"imagemagick.pbm", "PBM", false},
                 Case{"imagemagick-grey.pgm", "PGM", false}, Case{"netpbm-plain.ppm", "PPM", false},
                 Case{"imagemagick-8bit.bmp", "BMP", false}, Case{"imagemagick-1bit.bmp", "BMP", true},
                 Case{"pillow-rle-alpha.tga", "TGA", false}, Case{"python-rgba.pam", "PAM", false}}) {
    SCOPED_TRACE(c.Picture);
    TempFolder folder;
    const auto renamed = folder.Path() / "picture.bmp";
    std::filesystem::copy_file(Fixtures / c.Picture, renamed);
    auto picture = OpenPictureSource(renamed.string());
    EXPECT_EQ(picture->FormatName(), c.Format);
    EXPECT_EQ(picture->IsOneBitBmp(), c.OneBitBmp);
  }
  auto logo = OpenPictureSource(std::string(PELK_SOURCE_DIR) + "/examples/pelk-logo.bmp");
  EXPECT_TRUE(logo->IsOneBitBmp());
}

// RLE4 (which the image programs here do not write): a run, a literal stretch, a jump
// and the end of the picture before its last pixels, bottom row first.
TEST(PictureFormatsTest, ReadsRunsLiteralsAndJumpsOfAnRle4Bmp) {
  const auto le = [](std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>(i < 4 ? v >> (8 * i) : 0);
    return s;
  };
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += std::string(3, static_cast<char>(i * 17)) + '\0';
  const std::string data = std::string("\x04\x12\x00\x00", 4) +            // 1 2 1 2, end of row
                           std::string("\x00\x03\x34\x50\x01\x60\x00\x00", 8) +  // 3 4 5, then 6
                           std::string("\x00\x02\x02\x00\x02\x77\x00\x01", 8);   // jump 2 right, 7 7, end
  const std::string bmp = "BM" + le(118 + data.size(), 4) + le(0, 4) + le(118, 4) + le(40, 4) + le(4, 4) + le(3, 4) +
                          le(1, 2) + le(4, 2) + le(2, 4) + le(data.size(), 4) + le(0, 16) + palette + data;
  TempFolder folder;
  WriteBinaryFile(folder.Path() / "rle4.bmp", bmp);
  auto picture = OpenPictureSource((folder.Path() / "rle4.bmp").string());
  ASSERT_EQ(picture->Width(), 4u);
  ASSERT_EQ(picture->Height(), 3u);
  EXPECT_EQ(ReadAllRows(*picture), (std::vector<std::uint8_t>{255, 255, 119, 119, 51, 68, 85, 102, 17, 34, 17, 34}));
}

std::string Refusal(const std::string& path, const PictureLimits& limits = {}) {
  try {
    auto picture = OpenPictureSource(path, limits);
    ReadAllRows(*picture);
  } catch (const RefusedFileError& e) {
    return e.what();
  }
  return "(read without a refusal)";
}

std::string Fixture(const char* name) { return ReadWholeFile((Fixtures / name).string()); }

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = at; i < at + 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[i]);
  return v;
}

// A PNG chunk with its checksum.
std::string PngChunk(const std::string& type, const std::string& data) {
  std::uint32_t crc = 0xffffffff;
  const std::string covered = type + data;
  for (unsigned char byte : covered) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  crc ^= 0xffffffff;
  const auto be32 = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  return be32(static_cast<std::uint32_t>(data.size())) + covered + be32(crc);
}

TEST(PictureFormatsTest, DamagedPicturesAreRefusedNamingTheFileAndTheReason) {
  const EnglishTexts english;
  const auto cut = [](std::string bytes, std::size_t keep) { return bytes.substr(0, keep); };
  const auto flip = [](std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
    return bytes;
  };
  const std::string png = Fixture("pillow-rgb.png");
  const std::string jpeg = Fixture("pillow-baseline.jpg");
  const std::string good = Fixture("python-idat-crc-good.png");  // its first image data chunk at 33
  struct Case { const char* Name; std::string Bytes; const char* Reason; };
  const std::vector<Case> cases = {
      {"PNG cut short", cut(png, png.size() / 2), "is a damaged PNG picture"},
      {"PNG with a bad checksum", flip(png, png.size() - 20), "is a damaged PNG picture"},
      {"PNG header checksum", flip(png, 29), "is a damaged PNG picture: the checksum of its IHDR chunk is wrong"},
      // The checksum of the last image data chunk comes after the picture's last row.
      {"PNG last image data checksum", Fixture("python-idat-crc.png"),
       "is a damaged PNG picture: the checksum of its IDAT chunk is wrong"},
      {"PNG first image data checksum", flip(good, 33 + 8 + BigEndian(good, 33)),
       "is a damaged PNG picture: the checksum of its IDAT chunk is wrong"},
      {"JPEG cut short", cut(jpeg, jpeg.size() / 2), "is a damaged JPEG picture"},
      {"JPEG cut in its header", cut(jpeg, 100), "is a damaged JPEG picture: Premature end of JPEG file"},
      {"JPEG of 12 bits", [&] {
         std::string b = jpeg;
         b[b.find("\xff\xc0") + 4] = 12;
         return b;
       }(), "is a JPEG picture that cannot be read: Unsupported JPEG data precision 12"},
      {"GIF cut short", cut(Fixture("pillow.gif"), 400), "is a damaged GIF picture"},
      {"TIFF cut short", cut(Fixture("imagemagick-lzw.tif"), 300), "is a damaged TIFF picture"},
      {"WebP cut short", cut(Fixture("cwebp-lossy.webp"), 150), "is a damaged WebP picture"},
      {"PGM cut short", cut(Fixture("imagemagick-grey.pgm"), 200), "is a damaged PGM picture"},
      {"plain PPM cut short", cut(Fixture("netpbm-plain.ppm"), 2000), "is a damaged PPM picture"},
      {"BMP cut short", cut(Fixture("imagemagick-24bit.bmp"), 600), "is a damaged BMP picture"},
      {"RLE BMP cut short", cut(Fixture("imagemagick-rle8.bmp"), 1200), "is a damaged BMP picture"},
      {"TGA cut short", cut(Fixture("imagemagick-24bit.tga"), 500), "is a damaged TGA picture"},
      {"RLE TGA cut short", cut(Fixture("pillow-rle-alpha.tga"), 500), "is a damaged TGA picture"},
      {"PGM sample above maxval", "P2 2 1 10 5 11\n", "is above its maxval"},
      {"PAM cut short", cut(Fixture("python-rgba.pam"), 1000), "is a damaged PAM picture: the file ends before its last row"},
      {"PAM without ENDHDR", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\n", "the file ends inside its headers"},
      {"PAM without MAXVAL", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nENDHDR\n\x80", "its header does not give its maxval"},
      {"PAM of an unknown keyword", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nCOLOURS 3\nENDHDR\n\x80",
       "a line of its header is not one of a PAM header"},
      {"PAM width not a number", "P7\nWIDTH 1.5\nHEIGHT 1\nDEPTH 1\nMAXVAL 255\nENDHDR\n\x80", "its width is not a number"},
      {"PAM of depth 0", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 0\nMAXVAL 255\nENDHDR\n", "its depth 0 is not between 1 and 65535"},
      {"PAM of maxval 65536", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 1\nMAXVAL 65536\nENDHDR\n\x80\x80",
       "its maxval 65536 is not between 1 and 65535"},
      {"PAM of fewer planes than its tuple type", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 3\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\nabc",
       "it has fewer samples per pixel than its colours need"},
      {"PAM of an unknown tuple type", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE CMYK\nENDHDR\nabcd",
       "is a PAM picture of tuple type CMYK, which cannot be read"},
      {"PAM of depth 5 without a tuple type", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 5\nMAXVAL 255\nENDHDR\nabcde",
       "is a PAM picture of depth 5 without a tuple type, which cannot be read"},
      {"PAM sample above maxval", "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 1\nMAXVAL 1\nTUPLTYPE BLACKANDWHITE\nENDHDR\n\x01\x02",
       "a sample of 2 is above its maxval 1"},
      {"no picture", "hello, world\n", "is not a picture that can be read"},
      {"empty file", "", "is not a picture that can be read"},
      {"BMP of 64 bits", [] {
         std::string b = Fixture("imagemagick-24bit.bmp");
         b[28] = 64;
         return b;
       }(), "64 bits per pixel"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = folder.Path() / "damaged.pic";
    WriteBinaryFile(path, c.Bytes);
    const std::string message = Refusal(path.string());
    EXPECT_EQ(message.rfind("'damaged.pic' ", 0), 0u) << message;
    EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
  }
  // A row asked for after a failed one fails alike, without going back into the library.
  WriteBinaryFile(folder.Path() / "cut.pgm", "P2 2 2 255\n1 2\n3");
  auto picture = OpenPictureSource((folder.Path() / "cut.pgm").string());
  std::vector<std::uint8_t> row(picture->Width());
  std::string first;
  for (std::uint32_t y = 0; y < picture->Height() && first.empty(); ++y) {
    try {
      picture->ReadRow(row.data());
    } catch (const RefusedFileError& e) {
      first = e.what();
    }
  }
  ASSERT_FALSE(first.empty());
  try {
    picture->ReadRow(row.data());
    ADD_FAILURE() << "a row after the failure was read";
  } catch (const RefusedFileError& e) {
    EXPECT_EQ(std::string(e.what()), first);
  }
}

TEST(PictureFormatsTest, DeclaredSizesAreCheckedBeforeAnythingIsAllocated) {
  const EnglishTexts english;
  const auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  std::string jpeg = Fixture("pillow-baseline.jpg");
  const std::size_t sof = jpeg.find("\xff\xc0");
  jpeg.replace(sof + 5, 4, "\xfd\xe8\xfd\xe8");  // 65000 x 65000
  std::string bmp = Fixture("imagemagick-24bit.bmp").substr(0, 54);
  bmp.replace(18, 8, std::string("\xa0\x86\x01\x00\xa0\x86\x01\x00", 8));  // 100000 x 100000
  struct Case { const char* Name; std::string Bytes; };
  const std::vector<Case> cases = {
      {"PNG", "\x89PNG\r\n\x1a\n" + PngChunk("IHDR", be32(100000) + be32(100000) + std::string("\x08\x02\x00\x00\x00", 5))},
      {"JPEG", jpeg},
      {"GIF", std::string("GIF89a\xff\xff\xff\xff\x00\x00\x00", 13)},
      {"BMP", bmp},
      {"PGM", "P5 100000 100000 255\n"},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = folder.Path() / "huge.pic";
    WriteBinaryFile(path, c.Bytes);
    const std::string message = Refusal(path.string());
    EXPECT_NE(message.find("'huge.pic' is "), std::string::npos) << message;
    EXPECT_NE(message.find("a picture may have at most 1000000000 pixels"), std::string::npos) << message;
  }
}

TEST(PictureFormatsTest, PicturesReadWholeStayWithinTheirLimit) {
  const EnglishTexts english;
  struct Case { const char* Picture; const char* Why; };
  PictureLimits small;
  small.MaxWholePictureBytes = 300;  // the fixtures are 23 x 17 = 391 pixels, 1173 bytes of RGB
  for (Case c : {Case{"imagemagick-interlaced.png", "an interlaced PNG"}, Case{"imagemagick-progressive.jpg", "a progressive JPEG"},
                 Case{"tiffset-orientation6.tif", "an orientation tag of 6"},
                 Case{"imagemagick-interlaced-transparent.gif", "an interlaced GIF"},
                 Case{"imagemagick-rle8.bmp", "an RLE-compressed BMP"}, Case{"pillow-lossless-alpha.webp", "WebP"},
                 Case{"tiffcp-tiled.tif", "a tiled TIFF of 23 x 17 pixels, which is read a row of tiles at a time"},
                 Case{"tiffcp-separate.tif", "a TIFF of separate sample planes"}}) {
    SCOPED_TRACE(c.Picture);
    const std::string message = Refusal((Fixtures / c.Picture).string(), small);
    EXPECT_NE(message.find(c.Why), std::string::npos) << message;
    EXPECT_NE(message.find("more than the 1 MiB that a picture read whole may take"), std::string::npos) << message;
  }
  // Rows decoded in bands need nothing of the kind.
  EXPECT_EQ(Refusal((Fixtures / "pillow-baseline.jpg").string(), small), "(read without a refusal)");
  EXPECT_EQ(Refusal((Fixtures / "pillow-rgb.png").string(), small), "(read without a refusal)");
}

// The messages are language texts: Hungarian unless a language file replaces them, the
// frame and the reason our own code fills in alike; a library's own words stay as they are.
TEST(PictureFormatsTest, RefusalsAreInTheLanguageInUse) {
  const std::string png = Fixture("pillow-rgb.png");
  std::string jpeg = Fixture("pillow-baseline.jpg");
  jpeg[jpeg.find("\xff\xc0") + 4] = 12;
  PictureLimits small;
  small.MaxWholePictureBytes = 300;
  TempFolder folder;
  WriteBinaryFile(folder.Path() / "cut.png", png.substr(0, png.size() / 2));
  WriteBinaryFile(folder.Path() / "deep.jpg", jpeg);
  const std::string cut = (folder.Path() / "cut.png").string();
  const std::string deep = (folder.Path() / "deep.jpg").string();
  const std::string interlaced = (Fixtures / "imagemagick-interlaced.png").string();
  EXPECT_EQ(Refusal(cut), Cp1250FromUtf8("'cut.png' sérült PNG kép: a fájl véget ér, mielőtt a kép véget érne"));
  EXPECT_EQ(Refusal(deep), Cp1250FromUtf8("'deep.jpg' nem olvasható JPEG kép: Unsupported JPEG data precision 12"));
  const std::string badChecksum = (Fixtures / "python-idat-crc.png").string();
  EXPECT_EQ(Refusal(badChecksum), Cp1250FromUtf8("'python-idat-crc.png' sérült PNG kép: a(z) IDAT blokkjának ellenőrzőösszege hibás"));
  EXPECT_EQ(Refusal(interlaced, small),
            Cp1250FromUtf8("'imagemagick-interlaced.png' 23 x 17 pixeles váltottsoros PNG kép, amelyet egészben kell "
                           "beolvasni: 1 MiB kell hozzá, több, mint az egészben beolvasott képeknek engedett 1 MiB"));
  const EnglishTexts english;
  EXPECT_EQ(Refusal(cut), "'cut.png' is a damaged PNG picture: the file ends before the picture does");
  EXPECT_EQ(Refusal(deep), "'deep.jpg' is a JPEG picture that cannot be read: Unsupported JPEG data precision 12");
  EXPECT_EQ(Refusal(interlaced, small),
            "'imagemagick-interlaced.png' is an interlaced PNG of 23 x 17 pixels, which is read whole: it needs 1 MiB, "
            "more than the 1 MiB that a picture read whole may take");
}

#if defined(__linux__) && !defined(PELK_WITHOUT_LIBRARY_DECODERS)
TEST(LibraryCallsTest, AMissingLibraryOrCallIsAnErrorThatNamesIt) {
  // What a reader of a picture meets where a decoder's library is not installed.
  try {
    picture::OpenLibrary("libpelk-no-such-library.so.0");
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("libpelk-no-such-library.so.0"), std::string::npos) << e.what();
  }
  void* const c = picture::OpenLibrary("libc.so.6");
  EXPECT_NE(picture::LibraryCall(c, "libc.so.6", "strlen"), nullptr);
  try {
    picture::LibraryCall(c, "libc.so.6", "pelk_no_such_call");
    ADD_FAILURE() << "found";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("libc.so.6 has no pelk_no_such_call"), std::string::npos) << e.what();
  }
}
#endif

}  // namespace
}  // namespace pelk
