#include "encoders/copy_encoder.h"

#include <utility>

#include "encoders/slot_encoder.h"

namespace karvel {

CopyMessages field_messages(const Form& form) {
  CopyMessages messages;
  for (int i = 0; i < Form::encoded_slot_count; ++i) messages[static_cast<std::size_t>(i)] = form.slot(i).msg;
  return messages;
}

void EncodedCopy::append(std::string_view text) {
  tail.append(text);
  size += text.size();
}

void EncodedCopy::borrow(std::string_view bytes) {
  close_tail();
  pieces.push_back(CopyPiece::borrowed(bytes));
  size += bytes.size();
}

void EncodedCopy::close_tail() {
  if (!tail.empty()) pieces.push_back(CopyPiece::own(std::move(tail)));
  tail.clear();
}

void EncodedCopy::clear() {
  pieces.clear();
  tail.clear();
  size = 0;
  ticket_code.clear();
  slot_ranges = {};
  code_ranges = {};
  preview.clear();
  writes.clear();
}

std::string EncodedCopy::text() const {
  std::string joined;
  joined.reserve(size);
  for (const CopyPiece& piece : pieces) joined.append(piece.bytes());
  joined.append(tail);
  return joined;
}

void encode_copy(const Form& form, const PassSettings& settings, int copy_index, bool drawing,
                 CopyMessages& messages, CarriedState& carry, EncodedCopy& out) {
  out.clear();
  SlotOutput& slot = out.slot_scratch;
  for (int x = 0; x < Form::encoded_slot_count; ++x) {
    auto& msg = messages[static_cast<std::size_t>(x)];
    const SlotInput in{form.slot(x), x, msg, form.graphics.at(static_cast<std::size_t>(x)), copy_index, drawing,
                       settings};
    encode_slot(in, carry, slot);
    ByteRange& range = out.slot_ranges[static_cast<std::size_t>(x)];
    ByteRange& code_range = out.code_ranges[static_cast<std::size_t>(x)];
    range.begin = out.size;
    code_range.begin = out.ticket_code.size();
    // Graphic slots go to the print text only.
    if (slot.reaches_ticket_code) out.ticket_code.append(slot.code);
    out.append(slot.code);
    if (!slot.graphic.empty()) out.borrow(slot.graphic);
    range.end = out.size;
    code_range.end = out.ticket_code.size();
    for (PreviewItem& item : slot.preview) out.preview.push_back(std::move(item));
    for (FieldWrite& write : slot.writes) out.writes.push_back(std::move(write));
    if (slot.next_message) msg = std::move(*slot.next_message);
  }
}

FirstCopy encode_first_copy(const Form& form) {
  const PassSettings settings = pass_settings(form);
  CopyMessages messages = field_messages(form);
  CarriedState carry;
  EncodedCopy copy;
  encode_copy(form, settings, 0, false, messages, carry, copy);
  FirstCopy first{copy.text(), copy.slot_ranges};
  first.job.append("<p>");
  return first;
}

}  // namespace karvel
