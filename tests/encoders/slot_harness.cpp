#include "slot_harness.h"

#include <array>

#include "encoders/encoder_state.h"
#include "encoders/slot_encoder.h"
#include "pass/paint_pass.h"
#include "form/slot_limits.h"

namespace karvel::testing {

EncodedPass encode_copy_by_copy(Form& form) {
  EncodedPass out;
  PassContext pass(form);
  PreviewScale scale = preview_scale(form.setting(Setting::dpi));
  pass.preview_scale = scale.scale;
  pass.size_factor = scale.size_factor;
  pass.ticket_code = &out.ticket_code;
  pass.preview = &out.preview;

  std::array<std::string, Form::encoded_slot_count> messages;
  for (int i = 0; i < Form::encoded_slot_count; ++i) messages[static_cast<std::size_t>(i)] = form.slot(i).msg;

  int copies = copy_count(form.setting(Setting::copies));
  for (int copy = 0; copy < copies; ++copy) {
    std::string copy_text;
    pass.copy_index = copy;
    pass.drawing = copy == 0;
    pass.copy_text = &copy_text;
    std::vector<SlotPieces>& slots = out.copies.emplace_back();
    for (int x = 0; x < Form::encoded_slot_count; ++x) {
      std::size_t copy_before = copy_text.size();
      std::size_t code_before = out.ticket_code.size();
      auto& msg = messages[static_cast<std::size_t>(x)];
      if (auto next = encode_slot(pass, x, msg)) msg = std::move(*next);
      slots.push_back({copy_text.substr(copy_before), out.ticket_code.substr(code_before)});
    }
    out.print_info += copy_text + "<p>";
    pass.state.reset_copy();
  }
  return out;
}

std::string slot_code(Form& form, int slot, int copy) {
  EncodedPass pass = encode_copy_by_copy(form);
  return pass.copies.at(static_cast<std::size_t>(copy)).at(static_cast<std::size_t>(slot)).copy_text;
}

Form form_with(const std::vector<SlotSpec>& slots) {
  Form form = blank_form();
  for (std::size_t i = 0; i < slots.size(); ++i) put(form, static_cast<int>(i), slots[i]);
  return form;
}

std::vector<std::string> leading_codes(Form& form, std::size_t count, int copy) {
  EncodedPass pass = encode_copy_by_copy(form);
  std::vector<std::string> codes;
  for (std::size_t i = 0; i < count; ++i) codes.push_back(pass.copies.at(static_cast<std::size_t>(copy)).at(i).copy_text);
  return codes;
}

const PreviewText* find_text(const DisplayList& preview, std::string_view text) {
  for (const PreviewItem& item : preview) {
    if (const auto* t = std::get_if<PreviewText>(&item); t && t->text == text) return t;
  }
  return nullptr;
}

}  // namespace karvel::testing
