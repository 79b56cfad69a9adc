// Pictures that cannot be decoded give an error value, never a crash.

#include "render/graphic_decoder.h"

#include <gtest/gtest.h>

#include <ostream>

#include "test_pictures.h"

namespace karvel::render {
namespace {

using testing::BmpLayout;

const testing::Pattern two_by_two = {"#.", ".#"};

// The file is taken by value, so each case gets a patched copy and good_bmp stays intact; at must
// lie inside the file, as operator[] does not check.
std::string with_byte(std::string file, std::size_t at, char value) {
  file[at] = value;
  return file;
}

// name labels the test case, format is passed to decode_graphic, and file holds the bytes to
// decode.
struct BadFile {
  const char* name;
  GraphicFormat format;
  std::string file;
};

// Test names show the case's name, not its bytes.
void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

// Every bad case starts from one of these good files, either cut short or with one or two bytes
// overwritten.
const std::string good_bmp = testing::make_bmp(two_by_two, 8, BmpLayout::bottom_up);
const std::string good_pcx = testing::make_pcx(two_by_two, 1);

// The list also holds empty input and a foreign header; every case must come back as a malformed
// error with a message.
const BadFile bad_files[] = {
    {"empty_bmp", GraphicFormat::bmp, ""},
    {"bmp_header_only", GraphicFormat::bmp, good_bmp.substr(0, 30)},
    {"bmp_pixels_cut", GraphicFormat::bmp, good_bmp.substr(0, good_bmp.size() - 3)},
    {"bmp_palette_cut", GraphicFormat::bmp, good_bmp.substr(0, 60)},
    {"bmp_compressed", GraphicFormat::bmp, with_byte(good_bmp, 30, 1)},
    {"bmp_16_bits", GraphicFormat::bmp, with_byte(good_bmp, 28, 16)},
    {"bmp_huge", GraphicFormat::bmp, with_byte(with_byte(good_bmp, 21, 0x7f), 25, 0x7f)},
    {"bmp_pixels_past_end", GraphicFormat::bmp, with_byte(good_bmp, 13, 0x7f)},
    {"not_a_bmp", GraphicFormat::bmp, "GIF89a............................................................."},
    {"empty_pcx", GraphicFormat::pcx, ""},
    {"pcx_cut", GraphicFormat::pcx, good_pcx.substr(0, 129)},
    {"pcx_24_bits", GraphicFormat::pcx, with_byte(good_pcx, 65, 3)},
    {"pcx_line_too_short", GraphicFormat::pcx, with_byte(good_pcx, 66, 0)},
    {"pcx_huge", GraphicFormat::pcx, with_byte(with_byte(good_pcx, 9, 0x7f), 11, 0x7f)},
    {"pcx_min_past_max", GraphicFormat::pcx, with_byte(good_pcx, 4, 9)},
};

class BadGraphic : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadGraphic, IsAnErrorValue) {
  const Result<DecodedGraphic> g = decode_graphic(GetParam().format, GetParam().file);
  // ASSERT stops the test before error() is read on a result that is ok.
  ASSERT_FALSE(g.ok());
  EXPECT_EQ(g.error().kind, ErrorKind::malformed);
  EXPECT_FALSE(g.error().message.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadGraphic, ::testing::ValuesIn(bad_files),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicDecoder, FormatUnknownIsToldByTheFile) {
  // With the format unknown, the decoder must tell BMP from PCX by the bytes alone, so both good
  // files decode.
  EXPECT_TRUE(decode_graphic(GraphicFormat::unknown, good_bmp).ok());
  EXPECT_TRUE(decode_graphic(GraphicFormat::unknown, good_pcx).ok());
}

TEST(GraphicDecoder, DarkIsBelowMidGrey) {
  // 0x7f7f7f is dark and 0x808080 is not, so the threshold falls between them; full blue still
  // counts as dark, so one bright channel does not make a pixel light.
  for (const auto& [colour, dark] : {std::pair{0x7f7f7fu, true}, {0x808080u, false}, {0x0000FFu, true}}) {
    const Result<DecodedGraphic> g = decode_bmp(testing::make_bmp({"#"}, 24, BmpLayout::bottom_up, colour));
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(g->dark.at(0), dark) << std::hex << colour;
  }
}

}  // namespace
}  // namespace karvel::render
