#include "files/settings_file.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "files/settings_line.h"
#include "form/form.h"
#include "form/restore_guards.h"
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

bool same_settings_file(const FormSnapshot& a, const FormSnapshot& b) {
  for (std::size_t i = 0; i < a.slot_values.size(); ++i) {
    const FieldSlot& one = a.slot_values[i];
    const FieldSlot& other = b.slot_values[i];
    if (one.row.value() != other.row.value() || one.column.value() != other.column.value()) return false;
    for (SlotField field : text_sections) {
      if (field_text(one, field) != field_text(other, field)) return false;
    }
  }
  for (Setting setting : setting_lines) {
    const auto index = static_cast<std::size_t>(setting);  // snapshots keep the settings in the order of `Setting`
    if (a.settings[index] != b.settings[index]) return false;
  }
  for (std::size_t g = 0; g < static_cast<std::size_t>(Form::slot_count); ++g) {
    const SharedBytes& one = a.graphics[g];
    const SharedBytes& other = b.graphics[g];
    if (one != other && !(one && other && *one == *other)) return false;
  }
  return true;
}

namespace {

// The file's lines, at most the layout's 175; a last line without its CR
// still counts. Lines past the end of the file read as empty.
class FileLines {
 public:
  explicit FileLines(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size() && lines_.size() < settings_line_count;) {
      std::size_t end = bytes.find(settings_line::line_end, at);
      if (end == std::string_view::npos) end = bytes.size();
      lines_.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
  }

  std::string_view operator[](std::size_t index) const { return index < lines_.size() ? lines_[index] : std::string_view{}; }

 private:
  std::vector<std::string_view> lines_;
};

// 0-based line numbers of the sections.
constexpr std::size_t row_lines = 0;
constexpr std::size_t column_lines = row_lines + Form::slot_count;
constexpr std::size_t text_lines = column_lines + Form::slot_count;
constexpr std::size_t setting_line = text_lines + text_sections.size() * Form::slot_count;
constexpr std::size_t graphic_lines = setting_line + setting_lines.size();
static_assert(graphic_lines + Form::slot_count == settings_line_count);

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

}  // namespace

void restore_settings(Form& form, std::string_view file_bytes) {
  RestoreGuards guards(form);
  FileLines lines(file_bytes);

  // The ticket settings come first although the file holds them later: the
  // slot limits follow from them, and a position is only kept when it lies
  // within its slider's range. The limits always match the restored size,
  // so saving the restored form and restoring it again changes nothing.
  for (std::size_t k = 0; k < setting_lines.size(); ++k) {
    form.set_setting(setting_lines[k], "");
    form.set_setting(setting_lines[k], text_value(lines[setting_line + k]));
  }
  form.recompute_column_limits();
  form.recompute_row_limits();

  // Each control is cleared before its line is read, so whatever a short
  // file lacks stays cleared.
  for (int i = 0; i < Form::slot_count; ++i) {
    form.set_row(i, 0);
    form.set_row(i, row_value(lines[row_lines + static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < Form::slot_count; ++i) {
    form.set_column(i, 0);
    form.set_column(i, column_value(lines[column_lines + static_cast<std::size_t>(i)]));
  }
  for (std::size_t k = 0; k < text_sections.size(); ++k) {
    SlotField field = text_sections[k];
    for (int i = 0; i < Form::slot_count; ++i) {
      form.set_text(field, i, "");
      std::string_view line = lines[text_lines + k * Form::slot_count + static_cast<std::size_t>(i)];
      form.set_text(field, i, field == SlotField::sd ? scale_down_value(line) : text_value(line));
    }
  }
  // Graphic lines are bytes, never decoded.
  for (int i = 0; i < Form::slot_count; ++i) {
    GraphicBytes& entry = form.graphics.at(static_cast<std::size_t>(i));
    entry.clear();
    entry = text_value(lines[graphic_lines + static_cast<std::size_t>(i)]);
  }

  guards.lower();
  form.request_repaint();
}

}  // namespace karvel
