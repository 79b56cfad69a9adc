#include "encoders/rtf_encoder.h"

#include <array>
#include <cmath>

#include "encoders/text_encoder.h"
#include "form/val.h"

namespace karvel {
namespace {

struct ScalableScreenFont {
  std::string_view kind;
  std::string_view font;
  bool bold;
  bool italic;
};

constexpr std::array<ScalableScreenFont, 10> scalable_fonts = {{
    {"RTF1", "comic sans MS", false, false},
    {"RTF2", "comic sans MS", false, false},
    {"RTF3", "verdana", false, false},
    {"RTF4", "verdana", false, false},
    {"RTF5", "verdana", false, false},
    {"RTF6", "verdana", false, false},
    {"RTF7", "menlo", false, false},
    {"RTF8", "menlo", true, false},
    {"RTF9", "menlo", false, true},
    {"RTF10", "menlo", true, true},
}};

const ScalableScreenFont* find(std::string_view kind) {
  for (const ScalableScreenFont& f : scalable_fonts) {
    if (f.kind == kind) return &f;
  }
  return nullptr;
}

}  // namespace

bool is_scalable_font(std::string_view kind) { return find(kind) != nullptr; }

void RtfEncoder::first_dispatch(PassContext& pass, SlotRun& run) const {
  // An empty size is written back into the field so the operator sees it.
  if (run.slot(pass).height.empty()) pass.form.set_text(SlotField::height, run.index, "1");
  const std::string& height = run.slot(pass).height;
  pass.state.font_command.assign("<").append(run.kind).append(",").append(height).append(">");
  run.element_class = "RTF";
  run.h_mag = 1.0;
  run.v_mag = 1.0;
  pass.surface.scale_x = 1.0;
  pass.surface.scale_y = 1.0;
}

void RtfEncoder::screen_font(PassContext& pass, SlotRun& run) const {
  const ScalableScreenFont* f = find(run.kind);
  pass.shape.font = std::string(f->font);
  pass.shape.bold = f->bold;
  pass.shape.italic = f->italic;
}

void apply_scalable_preview_size(PassContext& pass, SlotRun& run) {
  pass.state.text_size = saturate_to_int(std::trunc(val(run.slot(pass).height)));
  pass.surface.scale_x = run.h_mag * 1.48;
  pass.surface.scale_y = run.v_mag * 1.36;
}

void RtfEncoder::assemble(PassContext& pass, SlotRun& run) const {
  if (pass.drawing) pass.shape.text = preview_text(run.data_text, pass.form.setting(Setting::encoding));
  append_visible(pass, {run.rotation_piece, run.position, pass.state.font_command, run.data_text});
}

}  // namespace karvel
