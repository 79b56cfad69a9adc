/*
 * Builds the calibration ticket in two steps: calibration_bmp paints the rulers and the cross into
 * a grid of dark dots and packs it as a 1-bit BMP, and calibration_form sets up a fresh form's
 * size from the three setting texts, imports that BMP into slot 0 and places a caption in slot 1.
 * The picture's size comes from the same texts, capped at 4000 dots a side.
 */
#include "calibration/calibration_ticket.h"

#include <algorithm>
#include <string>

#include "files/graphic_import.h"
#include "form/slot_limits.h"
#include "form/val.h"

namespace karvel::calibration {
namespace {

// Writes the low `size` bytes of `value` least significant first from `at`, into bytes that must
// already exist: 0x0102 with size 2 gives 0x02 then 0x01.
void put_le(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Called only with multiples of 10; 0 and 100 give 30, 150 gives 20, 70 gives 10.
int mark_length(int dots) {
  if (dots % 100 == 0) return long_mark;
  if (dots % 50 == 0) return middle_mark;
  return short_mark;
}

}  // namespace

std::string calibration_bmp(int columns, int rows) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  std::vector<bool> dark(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false);
  auto set = [&](int x, int y) {
    // Dots outside the picture are dropped, so on a ticket smaller than the marks or the cross
    // they are clipped rather than written out of range.
    if (x >= 0 && y >= 0 && x < columns && y < rows) dark[static_cast<std::size_t>(y) * columns + x] = true;
  };
  // The ruler along the top edge: a mark down from it at every 10th column,
  // and along the left edge: a mark across from it at every 10th row.
  for (int x = 0; x < columns; x += 10) {
    for (int y = 0; y < mark_length(x); ++y) set(x, y);
  }
  for (int y = 0; y < rows; y += 10) {
    for (int x = 0; x < mark_length(y); ++x) set(x, y);
  }
  for (int d = -cross_arm; d <= cross_arm; ++d) {
    set(cross_column + d, cross_row);
    set(cross_column, cross_row + d);
  }
  // Each BMP row is padded to whole 4-byte words: 304 columns need 38 bytes and take 40.
  const std::size_t stride = ((static_cast<std::size_t>(columns) + 31) / 32) * 4;
  const std::size_t header = 14 + 40 + 8;
  std::string bytes(header + stride * static_cast<std::size_t>(rows), '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  put_le(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
  put_le(bytes, 10, static_cast<std::uint32_t>(header), 4);
  put_le(bytes, 14, 40, 4);
  put_le(bytes, 18, static_cast<std::uint32_t>(columns), 4);
  put_le(bytes, 22, static_cast<std::uint32_t>(rows), 4);
  put_le(bytes, 26, 1, 2);
  put_le(bytes, 28, 1, 2);
  put_le(bytes, 34, static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows)), 4);
  put_le(bytes, 46, 2, 4);
  // Palette: index 0 black, index 1 white (blue, green, red, 0).
  put_le(bytes, 58, 0x00ffffff, 4);
  for (int y = 0; y < rows; ++y) {
    // Rows run from the bottom up.
    const std::size_t row_at = header + stride * static_cast<std::size_t>(rows - 1 - y);
    for (int x = 0; x < columns; ++x) {
      // A dark dot keeps bit 0, palette black; a light dot sets its bit, most significant first,
      // so x = 9 sets 0x40 in the row's second byte.
      if (dark[static_cast<std::size_t>(y) * columns + x]) continue;
      bytes[row_at + static_cast<std::size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  return bytes;
}

Form calibration_form(std::string_view dpi, std::string_view tlength, std::string_view twidth) {
  Form form;
  form.set_setting(Setting::dpi, std::string(dpi));
  form.set_setting(Setting::tlength, std::string(tlength));
  form.set_setting(Setting::twidth, std::string(twidth));
  form.recompute_column_limits();
  form.recompute_row_limits();
  const int per_inch = dots_per_inch(dpi);
  // Length runs across as columns and width down as rows: 1.5 inches at 203 dots an inch gives 304
  // columns, the fraction dropped.
  const int columns = static_cast<int>(val(tlength) * per_inch);
  const int rows = static_cast<int>(val(twidth) * per_inch);
  form.set_text(SlotField::font, 0, "BMP");
  import_graphic(form, 0, calibration_bmp(std::min(columns, 4000), std::min(rows, 4000)), "calibration.bmp");
  form.set_text(SlotField::font, 1, "F2");
  // The caption sits 20 dots below the cross's lower arm, at row 150, or 30 dots above the bottom
  // edge on a shorter ticket: 100 rows put it at row 70. Its column is the left arm's end.
  form.set_row(1, std::min(cross_row + cross_arm + 20, std::max(rows - 30, 0)));
  form.set_column(1, cross_column - cross_arm);
  form.set_text(SlotField::msg, 1,
                "CROSS AT COLUMN " + std::to_string(cross_column) + ", ROW " + std::to_string(cross_row));
  return form;
}

}  // namespace karvel::calibration
