#include "slot_harness.h"

#include <array>

#include "encoders/slot_encoder.h"
#include "form/copies.h"

namespace karvel::testing {

EncodedPass encode_copy_by_copy(Form& form) {
  EncodedPass out;
  const PassSettings settings = pass_settings(form);
  CarriedState carry;
  SlotOutput slot_out;

  std::array<std::string, Form::encoded_slot_count> messages;
  for (int i = 0; i < Form::encoded_slot_count; ++i) messages[static_cast<std::size_t>(i)] = form.slot(i).msg;

  int copies = copy_count(form.setting(Setting::copies));
  for (int copy = 0; copy < copies; ++copy) {
    std::string copy_text;
    std::vector<SlotPieces>& slots = out.copies.emplace_back();
    for (int x = 0; x < Form::encoded_slot_count; ++x) {
      auto& msg = messages[static_cast<std::size_t>(x)];
      SlotInput in{form.slot(x), x, msg, form.graphics.at(static_cast<std::size_t>(x)), copy, copy == 0, settings};
      encode_slot(in, carry, slot_out);
      const std::string code = slot_out.code + std::string(slot_out.graphic);
      slots.push_back({code, slot_out.reaches_ticket_code ? code : std::string()});
      copy_text += code;
      out.ticket_code += slots.back().ticket_code;
      for (const PreviewItem& item : slot_out.preview) out.preview.push_back(item);
      for (const FieldWrite& write : slot_out.writes) form.set_text(write.field, write.slot, write.text);
      if (slot_out.next_message) msg = *slot_out.next_message;
    }
    out.print_info += copy_text + "<p>";
    carry.state.reset_copy();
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
