/*
 * Test helpers that encode a form the plain way, one copy at a time, then cut each copy's text and
 * ticket code into per-slot pieces using the byte ranges the copy encoder records.
 * encode_copy_by_copy threads one CarriedState and one EncodedCopy through every copy. It keeps
 * only the first copy's preview and field writes, and applies those writes to the form once at the
 * end. The remaining helpers build forms from slot specs, read single slots out of an encoded
 * pass, and search a preview for a text item.
 */
#include "slot_harness.h"

#include <array>

#include "encoders/copy_encoder.h"
#include "pass/paint_pass.h"
#include "form/copies.h"

namespace karvel::testing {

namespace {

// Ranges are half-open, from begin up to but not including end; substr throws std::out_of_range if
// begin lies past the text's end.
std::string_view part(std::string_view text, const ByteRange& range) {
  return text.substr(range.begin, range.end - range.begin);
}

}  // namespace

EncodedPass encode_copy_by_copy(Form& form) {
  EncodedPass out;
  const PassSettings settings = pass_settings(form);
  CarriedState carry;
  CopyMessages messages = field_messages(form);
  EncodedCopy copy;
  std::vector<FieldWrite> writes;

  int copies = copy_count(form.setting(Setting::copies));
  for (int index = 0; index < copies; ++index) {
    encode_copy(form, settings, index, index == 0, messages, carry, copy);
    const std::string text = copy.text();
    // Each copy gets its own slot list; slot_ranges and code_ranges are indexed together, one
    // entry per slot.
    std::vector<SlotPieces>& slots = out.copies.emplace_back();
    for (std::size_t x = 0; x < copy.slot_ranges.size(); ++x) {
      slots.push_back({std::string(part(text, copy.slot_ranges[x])), std::string(part(copy.ticket_code, copy.code_ranges[x]))});
    }
    out.ticket_code += copy.ticket_code;
    // Each copy's text is followed by "<p>" in the print info.
    out.print_info += text + "<p>";
    if (index == 0) {
      out.preview = copy.preview;
      writes = copy.writes;
    }
    // Without this, the next copy would start from the font, magnification and rotation that the
    // last slot left.
    carry.state.reset_copy();
  }
  // The form changes only after every copy is encoded, and only by the first copy's writes.
  apply_writes(form, writes);
  return out;
}

std::string slot_code(Form& form, int slot, int copy) {
  EncodedPass pass = encode_copy_by_copy(form);
  // at() throws std::out_of_range for a copy or slot index past the end.
  return pass.copies.at(static_cast<std::size_t>(copy)).at(static_cast<std::size_t>(slot)).copy_text;
}

Form form_with(const std::vector<SlotSpec>& slots) {
  Form form = blank_form();
  // Spec i goes into slot i; slots beyond the vector stay as the blank form has them.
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
    // Returns the first text item whose text matches exactly; other item kinds are skipped.
    if (const auto* t = std::get_if<PreviewText>(&item); t && t->text == text) return t;
  }
  return nullptr;
}

}  // namespace karvel::testing
