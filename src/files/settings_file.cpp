#include "files/settings_file.h"

#include <array>
#include <climits>
#include <cstdint>

#include "files/settings_line.h"
#include "form/form.h"
#include "form/utf8.h"

namespace karvel {
namespace {

constexpr std::array<SlotField, 6> text_sections = {SlotField::font, SlotField::height, SlotField::width,
                                                    SlotField::sd,   SlotField::rot,    SlotField::msg};
// File order, not the order of the enum: length before width.
constexpr std::array<Setting, 4> setting_lines = {Setting::dpi, Setting::tlength, Setting::twidth, Setting::encoding};

void add_line(std::string& text, const std::string& line) {
  text += line;
  text += settings_line::line_end;
}

}  // namespace

std::string settings_text(const Form& form) {
  std::string text;
  for (int i = 0; i < Form::slot_count; ++i) add_line(text, settings_line::position(form.slot(i).row.value()));
  for (int i = 0; i < Form::slot_count; ++i) add_line(text, settings_line::position(form.slot(i).column.value()));
  for (SlotField field : text_sections) {
    for (int i = 0; i < Form::slot_count; ++i) add_line(text, settings_line::bytes(form.text(field, i)));
  }
  for (Setting s : setting_lines) add_line(text, settings_line::bytes(form.setting(s)));
  for (int i = 0; i < Form::slot_count; ++i) {
    add_line(text, settings_line::bytes(form.graphics.at(static_cast<std::size_t>(i))));
  }
  return text;
}

namespace {

// The file's lines in order, read by a cursor that only moves forward. Past
// the end of the file every line reads as empty.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

  std::string_view next() {
    if (at_ >= bytes_.size()) return {};
    std::size_t end = bytes_.find(settings_line::line_end, at_);
    if (end == std::string_view::npos) end = bytes_.size();
    std::string_view line = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    return line;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Sums on purpose: several characters on a row line add up, saturating.
int row_value(std::string_view line) {
  if (auto escaped = settings_line::escaped_position(line)) return *escaped;
  std::int64_t sum = 0;
  for (std::size_t pos = 0; pos < line.size();) {
    sum = std::min<std::int64_t>(sum + utf8::decode_next(line, pos), INT_MAX);
  }
  return static_cast<int>(sum);
}

// The last character of a column line counts.
int column_value(std::string_view line) {
  if (auto escaped = settings_line::escaped_position(line)) return *escaped;
  return line.empty() ? 0 : static_cast<int>(utf8::last_code(line));
}

std::string text_value(std::string_view line) {
  if (auto escaped = settings_line::escaped_bytes(line)) return std::move(*escaped);
  return std::string(line);
}

// A scale-down that becomes exactly "0" while its characters are appended
// turns into "1"; only the first character can make it so.
std::string scale_down_value(std::string_view line) {
  std::string text = text_value(line);
  if (!text.empty() && text.front() == '0') text.front() = '1';
  return text;
}

// Lowers the guards however the restore ends.
class RestoreGuards {
 public:
  explicit RestoreGuards(Form& form) : form_(form) {
    form_.update = "no";
    form_.skip = 1;
  }
  ~RestoreGuards() { lower(); }
  RestoreGuards(const RestoreGuards&) = delete;
  RestoreGuards& operator=(const RestoreGuards&) = delete;

  void lower() {
    form_.skip = 0;
    form_.update = "yes";
  }

 private:
  Form& form_;
};

}  // namespace

void restore_settings(Form& form, std::string_view file_bytes) {
  RestoreGuards guards(form);
  LineCursor lines(file_bytes);

  // Each control is cleared before its line is read, so whatever a short
  // file lacks stays cleared.
  for (int i = 0; i < Form::slot_count; ++i) {
    form.set_row(i, 0);
    form.set_row(i, row_value(lines.next()));
  }
  for (int i = 0; i < Form::slot_count; ++i) {
    form.set_column(i, 0);
    form.set_column(i, column_value(lines.next()));
  }
  for (SlotField field : text_sections) {
    for (int i = 0; i < Form::slot_count; ++i) {
      form.set_text(field, i, "");
      std::string_view line = lines.next();
      form.set_text(field, i, field == SlotField::sd ? scale_down_value(line) : text_value(line));
    }
  }
  for (Setting s : setting_lines) {
    form.set_setting(s, "");
    form.set_setting(s, text_value(lines.next()));
  }
  // Graphic lines are bytes, never decoded.
  for (int i = 0; i < Form::slot_count; ++i) {
    std::string& entry = form.graphics.at(static_cast<std::size_t>(i));
    entry.clear();
    entry = text_value(lines.next());
  }

  guards.lower();
  form.request_repaint();
}

}  // namespace karvel
