/*
 * Builds one copy of a ticket, and any copy by its index. encode_copy runs the slot encoder over
 * every slot in order. It appends each slot's code and graphic to an EncodedCopy, where own text
 * grows in `tail` and graphics are kept as borrowed views. CopyMaker walks the first copies only
 * for the state they carry over until the states repeat. It then finds any copy's start state from
 * the cycle and its byte offset in the job by halving.
 */
#include "encoders/copy_encoder.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <cstdint>
#include <utility>

#include "encoders/serial_numbers.h"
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
  // The tail is closed first so its text stays ahead of the graphic in piece order.
  close_tail();
  pieces.push_back(CopyPiece::borrowed(bytes));
  size += bytes.size();
}

void EncodedCopy::close_tail() {
  // A moved-from string has an unspecified value, so the clear makes `tail` empty for the next
  // append.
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
  // `size` counts both the pieces and the tail, so one reservation covers the join.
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
    // Each range begins before this slot's bytes go in. The print-text range spans code and
    // graphic; the ticket-code range stays empty when the slot does not reach it.
    range.begin = out.size;
    code_range.begin = out.ticket_code.size();
    // Graphic slots go to the print text only.
    if (slot.reaches_ticket_code) out.ticket_code.append(slot.code);
    out.append(slot.code);
    if (!slot.graphic.empty()) out.borrow(slot.graphic);
    range.end = out.size;
    code_range.end = out.ticket_code.size();
    // The items are moved out because `slot` is reused for the next slot.
    for (PreviewItem& item : slot.preview) out.preview.push_back(std::move(item));
    for (FieldWrite& write : slot.writes) out.writes.push_back(std::move(write));
    // This is how `messages` moves on to the next copy's values.
    if (slot.next_message) msg = std::move(*slot.next_message);
  }
}

CopyMessages copy_messages(const Form& form, int copy_index) {
  CopyMessages messages;
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    const FieldSlot& slot = form.slot(i);
    messages[static_cast<std::size_t>(i)] = copy_message(slot.msg, slot.inc, copy_index);
  }
  return messages;
}

namespace {

// Compares bit patterns, so a NaN equals itself and -0.0 differs from 0.0. This keeps the
// repetition test exact.
bool same_bits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// What one copy hands on to the next. The text shape but for its rotation,
// and the surface's scales, start afresh with every slot.
bool same_carried(const CarriedState& a, const CarriedState& b) {
  return a.state == b.state && a.surface.colour == b.surface.colour &&
         a.surface.transparency == b.surface.transparency && same_bits(a.surface.pen_size, b.surface.pen_size) &&
         same_bits(a.surface.scale_x, b.surface.scale_x) && same_bits(a.surface.scale_y, b.surface.scale_y) &&
         same_bits(a.shape.rotation, b.shape.rotation);
}

}  // namespace

CopyMaker::CopyMaker(const Form& form) : form_(form), settings_(pass_settings(form)) {
  CarriedState first;
  first.surface.colour = 0x000000;
  starts_.push_back(std::move(first));
}

const CarriedState& CopyMaker::start_state(int copy_index) {
  // A negative index is served as copy 0.
  const std::size_t wanted = copy_index < 0 ? 0 : static_cast<std::size_t>(copy_index);
  // Each step encodes the last walked copy, without drawing, from its known start, and learns the
  // state it leaves. The walk stops once a repetition is seen or enough starts are known.
  while (cycle_length_ == 0 && starts_.size() <= wanted) {
    const int walked = static_cast<int>(starts_.size()) - 1;
    CopyMessages messages = copy_messages(form_, walked);
    CarriedState carry = starts_.back();
    encode_copy(form_, settings_, walked, false, messages, carry, scratch_);
    learn(std::move(carry));
  }
  if (wanted < starts_.size()) return starts_[wanted];
  // For example, with cycle_start_ 2 and cycle_length_ 2, copy 7 maps to 2 + (5 % 2) = 3, so it
  // starts as copy 3 did.
  return starts_[cycle_start_ + (wanted - cycle_start_) % cycle_length_];
}

void CopyMaker::learn(CarriedState left) {
  // The per-copy state is reset first; otherwise it would keep equal carried states from matching.
  left.state.reset_copy();
  // The first equal start fixes the cycle: equal to starts_[i] with n starts known means a cycle
  // of n − i beginning at i.
  for (std::size_t i = 0; i < starts_.size(); ++i) {
    if (same_carried(starts_[i], left)) {
      cycle_start_ = i;
      cycle_length_ = starts_.size() - i;
      break;
    }
  }
  starts_.push_back(std::move(left));
}

void CopyMaker::encode(int copy_index, bool drawing, EncodedCopy& out, CarriedState* carry_out) {
  CopyMessages messages = copy_messages(form_, copy_index);
  CarriedState carry = start_state(copy_index);
  encode_copy(form_, settings_, copy_index, drawing, messages, carry, out);
  // The next copy in a walk: what this one left is the state it starts from.
  const bool next_unknown = cycle_length_ == 0 && static_cast<std::size_t>(copy_index) + 1 == starts_.size();
  if (next_unknown) learn(carry);
  if (carry_out) *carry_out = std::move(carry);
}

std::size_t CopyMaker::copy_size(int copy_index) {
  encode(copy_index, false, scratch_);
  // The added 3 bytes are the closing "<p>".
  return scratch_.size + 3;
}

std::vector<std::pair<bool, std::size_t>> CopyMaker::number_shapes(int copy_index) const {
  std::vector<std::pair<bool, std::size_t>> shapes;
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    const FieldSlot& slot = form_.slot(i);
    if (std::optional<std::int64_t> number = printed_number(slot.msg, slot.inc, copy_index)) {
      // The digit count includes the sign: -7 gives (true, 2).
      shapes.emplace_back(*number < 0, std::to_string(*number).size());
    }
  }
  return shapes;
}

// Every number moves one way, and the numbers of one sign and one count of
// digits form an unbroken range: when the first and the last copy of a
// stretch agree on every number's shape, every copy between does, and all
// are as long.
std::uint64_t CopyMaker::bytes_of(int from, int to) {
  if (from >= to) return 0;
  const std::uint64_t first = copy_size(from);
  if (to - from == 1) return first;
  // For example, copies 10 to 99 of a serial all show two digits, so one encode times 90 covers
  // them; otherwise the range splits in half.
  if (number_shapes(from) == number_shapes(to - 1)) return first * static_cast<std::uint64_t>(to - from);
  const int middle = from + (to - from) / 2;
  return bytes_of(from, middle) + bytes_of(middle, to);
}

std::uint64_t CopyMaker::job_offset(int copy_index) {
  if (copy_index <= 0) return 0;
  // Runs the walk far enough that the cycle fields are known, or that the starts cover this copy.
  start_state(copy_index);
  std::uint64_t offset = copy_size(0);
  // Copies start alike from here on when their states settle into one;
  // before that, or when they take turns, each is counted.
  const int alike_from = cycle_length_ == 1 ? std::max(1, static_cast<int>(cycle_start_)) : copy_index;
  // Copies before the settled state are each encoded and counted on their own.
  for (int k = 1; k < std::min(alike_from, copy_index); ++k) offset += copy_size(k);
  return offset + bytes_of(std::min(alike_from, copy_index), copy_index);
}

FirstCopy encode_first_copy(const Form& form) {
  const PassSettings settings = pass_settings(form);
  CopyMessages messages = field_messages(form);
  CarriedState carry;
  EncodedCopy copy;
  encode_copy(form, settings, 0, false, messages, carry, copy);
  // The ranges are taken from the text before "<p>" is appended, so they stay valid in the job.
  FirstCopy first{copy.text(), copy.slot_ranges};
  first.job.append("<p>");
  return first;
}

}  // namespace karvel
