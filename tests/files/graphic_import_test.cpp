#include "files/graphic_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "form/form.h"
#include "form/startup_defaults.h"

namespace karvel {
namespace {

void put_le(std::string& bytes, std::size_t offset, std::uint32_t value, std::size_t size) {
  if (bytes.size() < offset + size) bytes.resize(offset + size, '\0');
  for (std::size_t k = 0; k < size; ++k) bytes[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

// A BMP header with the given width and height fields, then a few pixel
// bytes including CR, LF and NUL, as real images have.
std::string bmp(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "BM";
  put_le(bytes, 2, 62, 4);
  put_le(bytes, 10, 54, 4);
  put_le(bytes, 14, 40, 4);
  put_le(bytes, 18, width, 4);
  put_le(bytes, 22, height, 4);
  bytes.resize(54, '\0');
  bytes += std::string("\r\n\0\xFF\x10\x80\xC3\x28", 8);
  return bytes;
}

std::string pcx(std::uint16_t xmin, std::uint16_t xmax, std::uint16_t ymax) {
  std::string bytes(128, '\0');
  bytes[0] = '\x0A';
  put_le(bytes, 4, xmin, 2);
  put_le(bytes, 8, xmax, 2);
  put_le(bytes, 10, ymax, 2);
  return bytes;
}

Form form_with_kind(int slot, const std::string& kind) {
  Form form;
  apply_startup_limits(form);
  form.set_text(SlotField::font, slot, kind);
  return form;
}

struct ImportCase {
  const char* name;
  const char* kind;
  std::string bytes;
  std::int64_t gwidth;
  std::int64_t gheight;
  const char* tag;  // empty: no command stored
};
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class GraphicImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(GraphicImport, StoresTheCommandAndReadsTheHeader) {
  const ImportCase& c = GetParam();
  Form form = form_with_kind(3, c.kind);
  form.gwidth = 7;  // a kind that is no image keeps the earlier size
  form.gheight = 8;
  int repaints = 0;
  form.on_repaint_request([&] { ++repaints; });

  import_graphic(form, 3, c.bytes, "/images/ticket logo.img");

  EXPECT_EQ(form.gwidth, c.gwidth);
  EXPECT_EQ(form.gheight, c.gheight);
  std::string expected =
      std::string(c.tag).empty() ? std::string() : c.tag + std::to_string(c.bytes.size()) + ">" + c.bytes;
  EXPECT_EQ(form.graphics[3], expected);
  EXPECT_EQ(form.slot(3).msg, "/images/ticket logo.img");
  EXPECT_EQ(form.file_data, c.bytes);
  EXPECT_EQ(form.file_length, static_cast<std::int64_t>(c.bytes.size()));
  EXPECT_GE(repaints, 1);
  for (int i = 0; i < Form::graphics_count; ++i) {
    if (i != 3) {
      EXPECT_EQ(form.graphics[static_cast<std::size_t>(i)], "") << "slot " << i;
    }
  }
}

// The command tool reads the file with room to spare for the header; the
// slot ends as import_graphic leaves it, without the file's own copy, and
// with room enough the file's bytes become the command where they lie.
TEST_P(GraphicImport, InPlaceEndsAsTheImportDoes) {
  const ImportCase& c = GetParam();
  Form imported = form_with_kind(3, c.kind);
  import_graphic(imported, 3, c.bytes, "/images/ticket logo.img");
  const std::size_t header = graphic_header_size(c.bytes.size());
  for (std::size_t room : {header + 5, header, header - 1, std::size_t{0}}) {
    SCOPED_TRACE(room);
    Form in_place = form_with_kind(3, c.kind);
    int repaints = 0;
    in_place.on_repaint_request([&] { ++repaints; });
    ReadBuffer file{std::make_unique<char[]>(room + c.bytes.size()), room, c.bytes.size()};
    c.bytes.copy(file.storage.get() + room, c.bytes.size());
    const char* read_into = file.storage.get() + room;
    import_graphic_in_place(in_place, 3, std::move(file), "/images/ticket logo.img");
    EXPECT_EQ(in_place.graphics, imported.graphics);
    const Form copied = in_place;  // a copy owns its bytes, wherever the original's lie
    EXPECT_EQ(copied.graphics, imported.graphics);
    if (room >= header && c.tag[0] != '\0') {  // the bytes stay where they were read
      EXPECT_EQ(in_place.graphics[3].view().data() + header, read_into);
    }
    EXPECT_EQ(in_place.gwidth, imported.gwidth);
    EXPECT_EQ(in_place.gheight, imported.gheight);
    EXPECT_EQ(in_place.slot(3).msg, imported.slot(3).msg);
    EXPECT_EQ(in_place.file_length, imported.file_length);
    EXPECT_EQ(in_place.file_data, "");
    EXPECT_GE(repaints, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, GraphicImport,
    ::testing::Values(
        ImportCase{"bmp_200_by_100", "BMP", bmp(200, 100), 200, 100, "<bmp><G"},
        // A top-down image stores a negative height; read unsigned it is 2^32 - 100.
        ImportCase{"bmp_top_down", "BMP", bmp(200, static_cast<std::uint32_t>(-100)), 200, 4294967196LL, "<bmp><G"},
        ImportCase{"bmp_largest_fields", "BMP", bmp(0xFFFFFFFFu, 0xFFFFFFFFu), 4294967295LL, 4294967295LL, "<bmp><G"},
        // XMax as it stands, not XMax - XMin + 1.
        ImportCase{"pcx_xmax_199", "PCX", pcx(0, 199, 99), 199, 99, "<pcx><G"},
        ImportCase{"pcx_xmin_ignored", "PCX", pcx(50, 199, 99), 199, 99, "<pcx><G"},
        // Bytes past the end of a short file count as 0.
        ImportCase{"bmp_shorter_than_header", "BMP", bmp(0x0107012C, 100).substr(0, 21), 0x07012C, 0, "<bmp><G"},
        ImportCase{"pcx_shorter_than_header", "PCX", pcx(0, 0x01C7, 99).substr(0, 9), 199, 0, "<pcx><G"},
        ImportCase{"empty_bmp", "BMP", std::string(), 0, 0, "<bmp><G"},
        // The size is read by what the file is, not by the slot it goes into.
        ImportCase{"bmp_file_in_a_pcx_slot", "PCX", bmp(200, 100), 200, 100, "<pcx><G"},
        ImportCase{"pcx_file_in_a_bmp_slot", "BMP", pcx(0, 199, 99), 199, 99, "<bmp><G"},
        ImportCase{"no_image_in_a_bmp_slot", "BMP", "GIF89a" + std::string(40, 'x'), 0, 0, "<bmp><G"},
        ImportCase{"jpg_stores_nothing", "JPG", bmp(200, 100), 7, 8, ""},
        ImportCase{"text_kind_stores_nothing", "F2", bmp(200, 100), 7, 8, ""}),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

TEST(GraphicImportSlots, EachSlotKeepsItsCommandTheSizeIsTheLastFiles) {
  Form form;
  apply_startup_limits(form);
  form.set_text(SlotField::font, 1, "BMP");
  form.set_text(SlotField::font, 5, "PCX");
  std::string first = bmp(200, 100);
  std::string second = pcx(0, 319, 239);
  import_graphic(form, 1, first, "/a.bmp");
  import_graphic(form, 5, second, "/b.pcx");

  EXPECT_EQ(form.graphics[1], "<bmp><G62>" + first);
  EXPECT_EQ(form.graphics[5], "<pcx><G128>" + second);
  EXPECT_EQ(form.gwidth, 319);
  EXPECT_EQ(form.gheight, 239);
  EXPECT_EQ(form.file_data, second);
  EXPECT_EQ(form.file_length, 128);
}

TEST(GraphicImportSlots, ClearingBeforeTheDialogDropsTheSlotsGraphic) {
  Form form = form_with_kind(2, "BMP");
  import_graphic(form, 2, bmp(10, 10), "/a.bmp");
  import_graphic(form, 4, bmp(20, 20), "/b.bmp");  // slot 4 is F2: nothing stored
  clear_graphic(form, 2);
  EXPECT_EQ(form.graphics[2], "");
  EXPECT_EQ(form.file_data, "");
  EXPECT_EQ(form.file_length, 0);
  EXPECT_EQ(form.slot(2).msg, "/a.bmp");  // a cancelled dialog leaves the path shown
  EXPECT_EQ(form.gwidth, 10);
}

}  // namespace
}  // namespace karvel
