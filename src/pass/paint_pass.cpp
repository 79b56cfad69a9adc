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
// The copies of the job that fit within `print_limit`, the first of them
// `first_size` bytes with its <p>, known without making the job: only when
// the largest a later copy can be may not fit are the copies' sizes added
// up one by one.
int copies_within(CopyMaker& maker, const Form& form, int copies, std::size_t first_size, std::size_t print_limit) {
  if (first_size > print_limit) return 0;
  if (copies <= 1) return copies;
  EncodedCopy copy;
  auto size_of = [&](int k) {
    maker.encode(k, false, copy);
    return copy.size + 3;
  };
  // A later copy differs from copy 2 only in its numbers: each of at most
  // 20 characters, written at most twice in a slot's code.
  std::size_t varying = 0;
  for (int i = 0; i < Form::encoded_slot_count; ++i) varying += varies_by_copy(form.slot(i).msg, form.slot(i).inc);
  std::size_t largest = std::max(size_of(1), size_of(copies - 1));
  if (copies > 2) largest = std::max(largest, size_of(2));
  largest += 64 * varying;
  if (largest <= (print_limit - first_size) / static_cast<std::size_t>(copies - 1)) return copies;
  std::size_t printed = first_size;
  for (int k = 1; k < copies; ++k) {
    const std::size_t size = size_of(k);
    if (printed + size > print_limit) return k;
    printed += size;
  }
  return copies;
}

void run_pass(const Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit, PrintSink& sink,
              bool repeat_code, bool first_only = false) {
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

  // Every copy is made from its index alone, as a copy shown or rendered
  // by itself is.
  CopyMaker maker(form);
  Surface last_surface = maker.start_state(0).surface;

  // When nothing counts with the copy, a copy that starts from the same
  // encoder state as the one before produces the same text, so the rest of
  // the run is that text repeated.
  bool copies_can_repeat = !any_slot_varies_by_copy(form);
  EncodedCopy copy_text;
  CarriedState carry;
  std::size_t printed = 0;  // bytes of print text so far
  std::size_t last_copy_size = 0;
  std::size_t code_before_copy = 0;

  // `copies` is read again before every copy.
  for (int copy = 0; copy < copy_count(form.setting(Setting::copies)); ++copy) {
    if (copies_can_repeat && copy > 0 && maker.start_state(copy).state == maker.start_state(copy - 1).state) {
      last_surface = maker.start_state(copy).surface;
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
    code_before_copy = result.ticket_code.size();

    maker.encode(copy, copy == 0, copy_text, &carry);
    last_surface = carry.surface;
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
      sink.first_copy(copy_text.size + 3, first_only ? 1 : copies);
      result.first_copy_slots = copy_text.slot_ranges;
      result.first_copy_size = copy_text.size + 3;
      if (repeat_code) result.ticket_code.reserve(result.ticket_code.size() * copies);
    }
    copy_text.append("<p>");
    last_copy_size = copy_text.size;
    printed += last_copy_size;
    sink.copy(copy_text);
    copy_text.clear();
    if (first_only) {
      const int copies = copy_count(form.setting(Setting::copies));
      const int made = copies_within(maker, form, copies, last_copy_size, print_limit);
      result.copies_left_out = copies - made;
      // As the last copy made leaves the surface, or the one that did not fit.
      last_surface = maker.start_state(made < copies ? made + 1 : made).surface;
      break;
    }
  }

  result.preview.push_back(ticket_outline(form, last_surface));
}

}  // namespace

void paint_pass_into(const Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit) {
  AppendingSink sink(result.print_info);
  run_pass(form, socket, result, print_limit, sink, true);
}

void paint_first_copy_into(const Form& form, const SocketState& socket, PaintResult& result, std::size_t print_limit) {
  AppendingSink sink(result.print_info);
  run_pass(form, socket, result, print_limit, sink, false, true);
}

CopyJob copy_job(const Form& form, int copy_index) {
  CopyMaker maker(form);
  CopyJob job;
  EncodedCopy copy;
  const int k = std::max(copy_index, 0);
  std::vector<int> tickets;
  for (int before : {0, 1, k - 1}) {
    if (before < k && (tickets.empty() || before > tickets.back())) tickets.push_back(before);
  }
  tickets.push_back(k);
  for (int ticket : tickets) {
    if (ticket == k) job.start = job.bytes.size();
    maker.encode(ticket, false, copy);
    for (const CopyPiece& piece : copy.pieces) job.bytes.append(piece.bytes());
    job.bytes.append(copy.tail);
    job.bytes.append("<p>");
  }
  job.ticket = tickets.size() - 1;
  job.job_offset = maker.job_offset(k);
  return job;
}

JobCode::JobCode(const Form& form, int copies) : maker_(form), copies_(copies) {}

bool JobCode::next(std::string& out) {
  if (at_end()) return false;
  maker_.encode(next_, next_ == 0, copy_);
  ++next_;
  out.append(copy_.ticket_code);
  return true;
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
