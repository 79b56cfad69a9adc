/*
 * Reads the ticket size with val, multiplies it by the dots per inch and truncates with
 * saturation, so a non-numeric size gives 0 before any offset and a huge one gives the int
 * maximum.
 */
#include "form/slot_limits.h"

#include "form/val.h"

namespace karvel {

int dots_per_inch(std::string_view dpi) { return dpi == "300" ? 305 : 203; }

int row_limit(std::string_view twidth, std::string_view dpi) {
  return saturate_to_int(val(twidth) * dots_per_inch(dpi));
}

int column_limit(std::string_view tlength, std::string_view dpi) {
  return saturate_to_int(val(tlength) * dots_per_inch(dpi) - 29);
}

int startup_row_limit(std::string_view twidth, std::string_view dpi) {
  double w = val(twidth) * dots_per_inch(dpi);
  return saturate_to_int(w * 0.999);
}

int startup_column_limit(std::string_view tlength, std::string_view dpi) {
  double l = val(tlength) * dots_per_inch(dpi);
  // L becomes a whole number before 29 is taken off.
  double whole = static_cast<double>(saturate_to_int64(l));
  // At 6.0 inches and 200 dpi: 1218, minus 29 is 1189, times 0.999 is 1187.8, truncated to 1187.
  return saturate_to_int((whole - 29) * 0.999);
}

PreviewScale preview_scale(std::string_view dpi) {
  if (dpi == "200") return {0.5462068965517242, 1.0};
  if (dpi == "300") return {0.3635409836065574, 0.6666666666666666};
  return {};
}

}  // namespace karvel
