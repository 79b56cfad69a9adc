// A graphic's size from its header: told by its first bytes, the fields as
// they stand, a header cut short read with its missing bytes as 0.

#include "files/graphic_header.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel {
namespace {

// Writes value little-endian in `size` bytes at `offset`, zero-padding the string first if it is
// short. For example, 300 in 4 bytes gives 2C 01 00 00.
void put_header_field(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size) {
  if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
  for (std::size_t k = 0; k < size; ++k) bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Puts 40 at offset 14, the width at 18 and the height at 22, padded to 54 bytes.
std::string bmp_header(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "BM";
  put_header_field(bytes, 14, 40, 4);
  put_header_field(bytes, 18, width, 4);
  put_header_field(bytes, 22, height, 4);
  bytes.resize(54, '\0');
  return bytes;
}

// A 128-byte header starting with byte 0x0A, with xmin at 4, xmax at 8 and ymax at 10.
std::string pcx_header(std::uint16_t xmin, std::uint16_t xmax, std::uint16_t ymax) {
  std::string bytes(128, '\0');
  bytes[0] = '\x0A';
  put_header_field(bytes, 4, xmin, 2);
  put_header_field(bytes, 8, xmax, 2);
  put_header_field(bytes, 10, ymax, 2);
  return bytes;
}

struct HeaderCase {
  const char* name;
  std::string file;
  GraphicFormat format;
  GraphicSize size;
};
// Makes gtest print the case name instead of the header bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class GraphicHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(GraphicHeader, ReadsTheKindAndSizeFromTheBytes) {
  const HeaderCase& c = GetParam();
  EXPECT_EQ(graphic_format_of(c.file), c.format);
  const GraphicSize size = graphic_size(c.file);
  EXPECT_EQ(size.width, c.size.width);
  EXPECT_EQ(size.height, c.size.height);
}

// In bmp_cut_in_its_width, 21 bytes keep offsets 18 to 20 (2C 01 07); the missing fourth byte
// reads as 0, giving 0x07012C with height 0. Cutting a PCX to 9 bytes likewise keeps only xmax's
// low byte, 0xC7. A height of -100 reads unsigned as 4294967196. The magic is case-sensitive, so
// "bm" is unknown.
INSTANTIATE_TEST_SUITE_P(
    Files, GraphicHeader,
    ::testing::Values(
        HeaderCase{"bmp", bmp_header(200, 100), GraphicFormat::bmp, {200, 100}},
        HeaderCase{"bmp_top_down", bmp_header(200, static_cast<std::uint32_t>(-100)), GraphicFormat::bmp,
                   {200, 4294967196u}},
        HeaderCase{"bmp_largest_fields", bmp_header(0xFFFFFFFFu, 0xFFFFFFFFu), GraphicFormat::bmp,
                   {0xFFFFFFFFu, 0xFFFFFFFFu}},
        HeaderCase{"bmp_cut_in_its_width", bmp_header(0x0107012C, 100).substr(0, 21), GraphicFormat::bmp,
                   {0x07012C, 0}},
        HeaderCase{"bmp_cut_before_its_height", bmp_header(300, 100).substr(0, 22), GraphicFormat::bmp, {300, 0}},
        HeaderCase{"bmp_magic_only", "BM", GraphicFormat::bmp, {0, 0}},
        HeaderCase{"pcx", pcx_header(0, 199, 99), GraphicFormat::pcx, {199, 99}},
        HeaderCase{"pcx_xmin_ignored", pcx_header(50, 199, 99), GraphicFormat::pcx, {199, 99}},
        HeaderCase{"pcx_cut_in_its_xmax", pcx_header(0, 0x01C7, 99).substr(0, 9), GraphicFormat::pcx, {0xC7, 0}},
        HeaderCase{"pcx_manufacturer_byte_only", "\x0A", GraphicFormat::pcx, {0, 0}},
        HeaderCase{"empty", "", GraphicFormat::unknown, {0, 0}},
        HeaderCase{"half_a_bmp_magic", "B", GraphicFormat::unknown, {0, 0}},
        HeaderCase{"lower_case_magic", "bm" + bmp_header(200, 100).substr(2), GraphicFormat::unknown, {0, 0}},
        HeaderCase{"gif", "GIF89a" + std::string(40, '\x01'), GraphicFormat::unknown, {0, 0}}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// Reading 4 bytes at 0 from three bytes gives 0x030201, and 2 bytes at offset 2 give 0x03. Any
// offset at or past the end gives 0 rather than failing.
TEST(GraphicHeaderFields, ReadLittleEndianPadsShortFilesWithZeros) {
  std::string bytes("\x01\x02\x03", 3);
  EXPECT_EQ(read_le(bytes, 0, 4), 0x030201u);
  EXPECT_EQ(read_le(bytes, 2, 2), 0x03u);
  EXPECT_EQ(read_le(bytes, 3, 4), 0u);
  EXPECT_EQ(read_le(bytes, 1000, 4), 0u);
}

}  // namespace
}  // namespace karvel
