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

void TextEncoder::first_dispatch(PassContext& pass, SlotRun& run) const {
  EncoderState& state = pass.state;
  std::string previous = std::move(state.resident_font);
  state.resident_font = std::string(run.kind);
  state.font_command.clear();
  if (previous != run.kind) {
    state.font_command.reserve(run.kind.size() + 2);
    state.font_command.append("<").append(run.kind).append(">");
  }
  const FieldSlot& slot = run.slot(pass);
  state.magnification.assign("<HW").append(slot.height).append(",").append(slot.width).append(">");
}

void TextEncoder::screen_font(PassContext& pass, SlotRun& run) const {
  const ScreenFont* f = find_screen_font(run.kind);
  pass.shape.font = std::string(f->font);
  pass.shape.bold = f->bold;
  pass.shape.italic = f->italic;
  pass.state.text_size = f->text_size;
  pass.surface.scale_x = run.h_mag * f->x_factor;
  pass.surface.scale_y = run.v_mag * f->y_factor;
}

void TextEncoder::assemble(PassContext& pass, SlotRun& run) const {
  if (pass.drawing) pass.shape.text = preview_text(run.data_text, pass.form.setting(Setting::encoding));
  append_visible(pass, {run.rotation_piece, run.position, run.magnification_piece, pass.state.font_command,
                        pass.state.scale_down, run.data_text});
}

}  // namespace karvel
