#include "pass/paint_pass.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "encoders/pass_settings.h"
#include "encoders/serial_numbers.h"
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

PaintResult paint_pass(const Form& form, const SocketState& socket) {
  PaintResult result;
  paint_pass_into(form, socket, result);
  return result;
}

void apply_writes(Form& form, const std::vector<FieldWrite>& writes) {
  for (const FieldWrite& write : writes) form.set_text(write.field, write.slot, write.text);
}

namespace {

// Where the pass puts the print text: appended to `print_info`, or handed
// on as runs of identical copies.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  // The first copy's text and the number of copies the pass will make, so
  // the whole text can be sized once instead of grown copy by copy.
  virtual void first_copy(std::size_t copy_size, std::size_t copies) = 0;
  // One copy, closed by <p>; the sink may take its memory.
  virtual void copy(EncodedCopy& text) = 0;
  // The last copy again, `times` more times.
  virtual void repeat_last(std::size_t times) = 0;
};

class AppendingSink final : public PrintSink {
 public:
  explicit AppendingSink(std::string& text) : text_(text) {}
  void first_copy(std::size_t copy_size, std::size_t copies) override { text_.reserve(copy_size * copies); }
  void copy(EncodedCopy& text) override {
    for (const CopyPiece& piece : text.pieces) text_.append(piece.bytes());
    text_.append(text.tail);
    last_size_ = text.size;
  }
  void repeat_last(std::size_t times) override {
    // Sized first, so the appends never move the copy they read.
    text_.reserve(text_.size() + last_size_ * times);
    const std::size_t start = text_.size() - last_size_;
    for (std::size_t r = 0; r < times; ++r) text_.append(text_, start, last_size_);
  }

 private:
  std::string& text_;
  std::size_t last_size_ = 0;
};

class RunSink final : public PrintSink {
 public:
  explicit RunSink(std::vector<CopyRun>& runs) : runs_(runs) {}
  void first_copy(std::size_t, std::size_t) override {}
  void copy(EncodedCopy& text) override {
    text.close_tail();
    runs_.push_back({std::move(text.pieces), 1});
  }
  void repeat_last(std::size_t times) override { runs_.back().times += times; }

 private:
  std::vector<CopyRun>& runs_;
};

// `repeat_code`: whether the repeated-copy shortcut writes the repeated
// copies' ticket code too, or leaves the code at the copies made one by one.
void run_pass(const Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit, PrintSink& sink,
              bool repeat_code) {
  result.ticket_code.clear();
  result.print_info.clear();
  result.preview.clear();
  result.drawn = false;
  result.copies_left_out = 0;
  result.writes.clear();
  result.first_copy_slots = {};
  result.first_copy_size = 0;
  result.ip_colour = socket.connected() ? colour_connected : colour_disconnected;
  if (form.updates_silenced()) return;
  result.drawn = true;

  const PassSettings settings = pass_settings(form);
  CarriedState carry;
  carry.surface.colour = 0x000000;

  // Each copy may start from an incremented message of the copy before.
  CopyMessages messages = field_messages(form);

  // When nothing counts with the copy, a copy that starts from the same
  // encoder state as the one before produces the same text, so the rest of
  // the run is that text repeated.
  bool copies_can_repeat = !any_slot_varies_by_copy(form);
  EncodedCopy copy_text;
  std::size_t printed = 0;  // bytes of print text so far
  std::size_t last_copy_size = 0;
  std::size_t code_before_copy = 0;
  EncoderState state_before_previous_copy;
  bool have_previous = false;

  // `copies` is read again before every copy.
  for (int copy = 0; copy < copy_count(form.setting(Setting::copies)); ++copy) {
    if (copies_can_repeat && have_previous && carry.state == state_before_previous_copy) {
      int remaining = copy_count(form.setting(Setting::copies)) - copy;
      std::size_t room = (print_limit - printed) / last_copy_size;
      std::size_t count = std::min(static_cast<std::size_t>(remaining), room);
      result.copies_left_out = remaining - static_cast<int>(count);
      if (repeat_code) {
        std::string repeated_code(result.ticket_code, code_before_copy);
        result.ticket_code.reserve(result.ticket_code.size() + repeated_code.size() * count);
        for (std::size_t r = 0; r < count; ++r) result.ticket_code.append(repeated_code);
      }
      if (count > 0) sink.repeat_last(count);
      break;
    }
    state_before_previous_copy = carry.state;
    have_previous = true;
    code_before_copy = result.ticket_code.size();

    encode_copy(form, settings, copy, copy == 0, messages, carry, copy_text);
    result.ticket_code.append(copy_text.ticket_code);
    if (copy == 0) {
      // Only the first copy is drawn; its writes stand for every copy's.
      for (PreviewItem& item : copy_text.preview) result.preview.push_back(std::move(item));
      result.writes = std::move(copy_text.writes);
    }
    if (printed + copy_text.size + 3 > print_limit) {
      result.ticket_code.resize(code_before_copy);
      result.copies_left_out = copy_count(form.setting(Setting::copies)) - copy;
      break;
    }
    if (copy == 0) {
      std::size_t copies = static_cast<std::size_t>(copy_count(form.setting(Setting::copies)));
      copies = std::min(copies, print_limit / (copy_text.size + 3));
      sink.first_copy(copy_text.size + 3, copies);
      result.first_copy_slots = copy_text.slot_ranges;
      result.first_copy_size = copy_text.size + 3;
      if (repeat_code) result.ticket_code.reserve(result.ticket_code.size() * copies);
    }
    copy_text.append("<p>");
    last_copy_size = copy_text.size;
    printed += last_copy_size;
    sink.copy(copy_text);
    copy_text.clear();
    carry.state.reset_copy();
  }

  result.preview.push_back(ticket_outline(form, carry.surface));
}

}  // namespace

void paint_pass_into(const Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit) {
  AppendingSink sink(result.print_info);
  run_pass(form, socket, result, print_limit, sink, true);
}

std::size_t CopyRun::copy_size() const {
  std::size_t size = 0;
  for (const CopyPiece& piece : pieces) size += piece.bytes().size();
  return size;
}

std::string CopyRun::copy_text() const {
  std::string text;
  text.reserve(copy_size());
  for (const CopyPiece& piece : pieces) text.append(piece.bytes());
  return text;
}

std::uint64_t PrintRuns::size() const {
  std::uint64_t total = 0;
  for (const CopyRun& run : runs) total += std::uint64_t{run.copy_size()} * run.times;
  return total;
}

PrintRuns paint_print_runs(const Form& form, const SocketState& socket, std::size_t print_limit) {
  PrintRuns print;
  RunSink sink(print.runs);
  run_pass(form, socket, print.pass, print_limit, sink, false);
  return print;
}

}  // namespace karvel
