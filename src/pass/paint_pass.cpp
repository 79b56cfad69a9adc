#include "pass/paint_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "encoders/pass_settings.h"
#include "encoders/serial_numbers.h"
#include "encoders/slot_encoder.h"
#include "form/val.h"

namespace karvel {

namespace {

PreviewRect ticket_outline(const Form& form, const Surface& surface) {
  PreviewRect outline;
  outline.width = val(form.setting(Setting::tlength)) * 0.999 * 72 * 1.52;
  outline.height = val(form.setting(Setting::twidth)) * 0.999 * 72 * 1.54;
  outline.colour = 0xFF0000;
  outline.pen_size = 5;
  outline.transparency = surface.transparency;  // as the last QR or graphic slot left it
  return outline;
}

// The slot's pieces go to the copy text and, but for graphics, to the ticket
// code; its field writes go through the setters, so the window hears of them.
void take_slot_output(Form& form, SlotOutput& out, std::string& copy_text, PaintResult& result) {
  copy_text.append(out.code);
  if (out.reaches_ticket_code) result.ticket_code.append(out.code);
  for (PreviewItem& item : out.preview) result.preview.push_back(std::move(item));
  for (FieldWrite& write : out.writes) form.set_text(write.field, write.slot, std::move(write.text));
}

bool any_slot_varies_by_copy(const Form& form) {
  for (int i = 0; i < Form::encoded_slot_count; ++i) {
    if (varies_by_copy(form.slot(i).msg, form.slot(i).inc)) return true;
  }
  return false;
}

}  // namespace

PaintResult paint_pass(Form& form, const SocketState& socket) {
  PaintResult result;
  paint_pass_into(form, socket, result);
  return result;
}

void paint_pass_into(Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit) {
  result.ticket_code.clear();
  result.print_info.clear();
  result.preview.clear();
  result.drawn = false;
  result.copies_left_out = 0;
  result.ip_colour = socket.connected() ? colour_connected : colour_disconnected;
  if (form.updates_silenced()) return;
  result.drawn = true;

  const PassSettings settings = pass_settings(form);
  CarriedState carry;
  carry.surface.colour = 0x000000;
  SlotOutput out;  // reused by every slot

  // Each copy may start from an incremented message of the copy before.
  std::array<std::string, Form::encoded_slot_count> messages;
  for (int i = 0; i < Form::encoded_slot_count; ++i) messages[static_cast<std::size_t>(i)] = form.slot(i).msg;

  // When nothing counts with the copy, a copy that starts from the same
  // encoder state as the one before produces the same text, so the rest of
  // the run is that text repeated.
  bool copies_can_repeat = !any_slot_varies_by_copy(form);
  std::string copy_text;
  std::size_t code_before_copy = 0;
  EncoderState state_before_previous_copy;
  bool have_previous = false;

  // `copies` is read again before every copy.
  for (int copy = 0; copy < copy_count(form.setting(Setting::copies)); ++copy) {
    if (copies_can_repeat && have_previous && carry.state == state_before_previous_copy) {
      std::string_view code_of_copy(result.ticket_code.data() + code_before_copy,
                                    result.ticket_code.size() - code_before_copy);
      int remaining = copy_count(form.setting(Setting::copies)) - copy;
      std::string repeated_code(code_of_copy);
      copy_text.append("<p>");
      std::size_t room = (print_limit - result.print_info.size()) / copy_text.size();
      std::size_t count = std::min(static_cast<std::size_t>(remaining), room);
      result.copies_left_out = remaining - static_cast<int>(count);
      result.ticket_code.reserve(result.ticket_code.size() + repeated_code.size() * count);
      result.print_info.reserve(result.print_info.size() + copy_text.size() * count);
      for (std::size_t r = 0; r < count; ++r) {
        result.ticket_code.append(repeated_code);
        result.print_info.append(copy_text);
      }
      break;
    }
    state_before_previous_copy = carry.state;
    have_previous = true;
    code_before_copy = result.ticket_code.size();

    copy_text.clear();
    for (int x = 0; x < Form::encoded_slot_count; ++x) {
      auto& msg = messages[static_cast<std::size_t>(x)];
      SlotInput in{form.slot(x), x, msg, form.graphics.at(static_cast<std::size_t>(x)), copy, copy == 0, settings};
      encode_slot(in, carry, out);
      take_slot_output(form, out, copy_text, result);
      if (out.next_message) msg = std::move(*out.next_message);
    }
    if (result.print_info.size() + copy_text.size() + 3 > print_limit) {
      result.ticket_code.resize(code_before_copy);
      result.copies_left_out = copy_count(form.setting(Setting::copies)) - copy;
      break;
    }
    if (copy == 0) {
      std::size_t copies = static_cast<std::size_t>(copy_count(form.setting(Setting::copies)));
      copies = std::min(copies, print_limit / (copy_text.size() + 3));
      result.print_info.reserve((copy_text.size() + 3) * copies);
      result.ticket_code.reserve(result.ticket_code.size() * copies);
    }
    result.print_info.append(copy_text).append("<p>");
    carry.state.reset_copy();
  }

  result.preview.push_back(ticket_outline(form, carry.surface));
}

}  // namespace karvel
