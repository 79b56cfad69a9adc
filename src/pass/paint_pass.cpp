#include "pass/paint_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "encoders/encoder_state.h"
#include "encoders/serial_numbers.h"
#include "encoders/slot_encoder.h"
#include "form/slot_limits.h"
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

  PreviewScale scale = preview_scale(form.setting(Setting::dpi));
  PassContext pass(form);
  pass.preview_scale = scale.scale;
  pass.size_factor = scale.size_factor;
  pass.ticket_code = &result.ticket_code;
  pass.preview = &result.preview;
  pass.surface.colour = 0x000000;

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
    if (copies_can_repeat && have_previous && pass.state == state_before_previous_copy) {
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
    state_before_previous_copy = pass.state;
    have_previous = true;
    code_before_copy = result.ticket_code.size();

    copy_text.clear();
    pass.copy_index = copy;
    pass.drawing = copy == 0;
    pass.copy_text = &copy_text;
    for (int x = 0; x < Form::encoded_slot_count; ++x) {
      auto& msg = messages[static_cast<std::size_t>(x)];
      if (std::optional<std::string> next = encode_slot(pass, x, msg)) msg = std::move(*next);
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
    pass.state.reset_copy();
  }

  result.preview.push_back(ticket_outline(form, pass.surface));
}

}  // namespace karvel
