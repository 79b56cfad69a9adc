#include "encoders/text_encoder.h"

#include <array>

#include "form/utf8.h"

namespace karvel {
namespace {

struct ScreenFont {
  std::string_view kind;
  std::string_view font;
  bool bold;
  bool italic;
  int text_size;
  double x_factor;
  double y_factor;
};

// How each resident font looks on screen, sized to match the printer's glyphs.
constexpr std::array<ScreenFont, 8> screen_fonts = {{
    {"F2", "courier new", true, false, 7, 1.22, 1.4},
    {"F3", "menlo", false, false, 12, 1.48, 1.36},
    {"F6", "menlo", false, false, 22, 1.34, 1.3},
    {"F9", "menlo", false, false, 11, 1, 1},
    {"F10", "courier", true, false, 24, 1.021, 1},
    {"F11", "courier new", false, true, 27, 0.84, 0.92},
    {"F12", "menlo", true, false, 39, 1.05, 1.2},
    {"F13", "courier", false, false, 13, 1.35, 1.37},
}};

const ScreenFont* find_screen_font(std::string_view kind) {
  for (const ScreenFont& f : screen_fonts) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

}  // namespace

bool is_resident_font(std::string_view kind) { return find_screen_font(kind) != nullptr; }

std::string preview_text(std::string_view data_text, std::string_view encoding) {
  if (encoding == "ANSI") return utf8::through_windows_1252(data_text);
  return std::string(data_text);
}

void TextEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  EncoderState& state = carry.state;
  std::string previous = std::move(state.resident_font);
  state.resident_font = std::string(run.kind);
  state.font_command.clear();
  if (previous != run.kind) {
    state.font_command.reserve(run.kind.size() + 2);
    state.font_command.append("<").append(run.kind).append(">");
  }
  state.magnification.assign("<HW").append(run.height).append(",").append(in.slot.width).append(">");
}

void TextEncoder::screen_font(const SlotInput&, CarriedState& carry, SlotRun& run) const {
  const ScreenFont* f = find_screen_font(run.kind);
  carry.shape.font = std::string(f->font);
  carry.shape.bold = f->bold;
  carry.shape.italic = f->italic;
  carry.state.text_size = f->text_size;
  carry.surface.scale_x = run.h_mag * f->x_factor;
  carry.surface.scale_y = run.v_mag * f->y_factor;
}

void TextEncoder::assemble(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput& out) const {
  if (in.drawing) carry.shape.text = preview_text(run.data_text, in.settings.encoding);
  append_pieces(out, {run.rotation_piece, run.position, run.magnification_piece, carry.state.font_command,
                      carry.state.scale_down, run.data_text});
}

}  // namespace karvel
