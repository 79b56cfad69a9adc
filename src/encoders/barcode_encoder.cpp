#include "encoders/barcode_encoder.h"

#include <array>

#include "form/utf8.h"
#include "form/val.h"

namespace karvel {
namespace {

enum class Stretch { magnification, surface_scale };

struct Symbology {
  std::string_view kind;
  std::string_view command_prefix;
  std::string_view data_prefix;
  std::string_view data_suffix;
  double preview_factor;
  Stretch stretch;
};

constexpr std::array<Symbology, 5> symbologies = {{
    {"I25", "<f", ">:", ":", 3.05, Stretch::magnification},
    {"UPC", "<u", ">", "", 2.8, Stretch::surface_scale},
    {"EAN13", "<e", ">", "", 2.8, Stretch::surface_scale},
    {"code39", "<n", ">*", "*", 3.1, Stretch::magnification},
    {"code128", "<o", ">^", "^", 2.93, Stretch::surface_scale},
}};

const Symbology* find(std::string_view kind) {
  for (const Symbology& s : symbologies) {
    if (s.kind == kind) return &s;
  }
  return nullptr;
}

}  // namespace

bool is_barcode_kind(std::string_view kind) { return find(kind) != nullptr; }

std::string bar_placeholder(std::string_view kind, std::string_view msg) {
  std::size_t n = utf8::length(msg);
  bool one_per_character = kind.substr(0, 4) == "code";
  std::size_t count = one_per_character ? n + 1 : n / 2 + 1;
  return std::string(count, 'X');
}

std::string barcode_data_text(std::string_view kind, std::string_view data) {
  std::string out;
  if (kind == "UPC") {
    out.append("J").append(utf8::mid(data, 0, 6)).append("K").append(utf8::mid(data, 6, 6)).append("L");
  } else if (kind == "EAN13") {
    out.append(utf8::mid(data, 0, 1)).append("J").append(utf8::mid(data, 1, 6)).append("K");
    out.append(utf8::mid(data, 7, 6)).append("L");
  } else {
    out.assign(data);
  }
  return out;
}

void BarcodeEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  carry.state.text_size = 4;
  carry.state.magnification.assign("<X").append(in.slot.width).append(">");
  run.barcode_height = run.height;
  run.element_class = "barcode";
  carry.shape.text = run.bar_placeholder;
}

void BarcodeEncoder::screen_font(const SlotInput&, CarriedState& carry, SlotRun& run) const {
  const Symbology& s = *find(run.kind);
  // Stretch the placeholder along the bars' run: vertically for a quarter turn.
  bool vertical = run.barcode_command == "L";
  Surface& surface = carry.surface;
  if (s.stretch == Stretch::magnification) {
    if (vertical) {
      surface.scale_y = run.v_mag * s.preview_factor;
    } else {
      surface.scale_x = run.h_mag * s.preview_factor;
    }
  } else if (vertical) {
    surface.scale_y *= s.preview_factor;
  } else {
    surface.scale_x *= s.preview_factor;
  }
  run.barcode_command.insert(0, s.command_prefix);
  run.data_prefix = std::string(s.data_prefix);
  run.data_suffix = std::string(s.data_suffix);
  if (run.kind == "UPC" || run.kind == "EAN13") run.data_text = barcode_data_text(run.kind, run.data_text);
}

void BarcodeEncoder::assemble(const SlotInput&, CarriedState&, SlotRun& run, SlotOutput& out) const {
  append_pieces(out, {run.position, run.magnification_piece, run.rotation_piece, run.barcode_command,
                      run.barcode_height, run.data_prefix, run.data_text, run.data_suffix});
}

}  // namespace karvel
