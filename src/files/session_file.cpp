/*
 * Turns a SessionRecord into recovery-file bytes and back. Writer appends each value as a
 * length-prefixed field after a version header. Reader takes fields one at a time from the front
 * of a view and refuses the first one that is cut short or malformed. The fields follow a fixed
 * order: the unsaved flag, the path, every slot, the settings, usb, the graphics, the file data
 * and the graphic size. Marked sections for merge progress, its query and the stock may follow. A
 * version 1 header means the file carries no path field.
 */
#include "files/session_file.h"

#include <charconv>
#include <cstdint>

namespace karvel {
namespace {

constexpr std::string_view header = "karvel-session 2\n";
constexpr std::string_view header_without_path = "karvel-session 1\n";
// Because both headers have the same length, decode can skip either one with header.size().
static_assert(header.size() == header_without_path.size());

// Fields as "<length>:<bytes>\n".
class Writer {
 public:
  void add(std::string_view bytes) {
    // "abc" becomes "3:abc\n"; a field's bytes may contain ':' or '\n', because the length alone
    // bounds them.
    out.append(std::to_string(bytes.size())).append(":").append(bytes).append("\n");
  }
  void add(std::int64_t number) { add(std::to_string(number)); }
  // Output always starts with the version 2 header, so every written file carries a path field.
  std::string out{header};
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool text(std::string& value) {
    const std::size_t colon = rest_.find(':');
    if (colon == std::string_view::npos) return false;
    std::size_t length = 0;
    auto [end, error] = std::from_chars(rest_.data(), rest_.data() + colon, length);
    // The length must be plain digits that reach exactly to the colon; "3x:" or "-3:" fails.
    if (error != std::errc() || end != rest_.data() + colon) return false;
    // The subtraction cannot wrap because the colon lies inside rest_. For "3:abc\n", 4 bytes
    // follow the colon, which covers 3 plus the newline, and index 5 is '\n'.
    if (rest_.size() - colon - 1 < length + 1 || rest_[colon + 1 + length] != '\n') return false;
    value.assign(rest_.substr(colon + 1, length));
    // This drops the digits, the colon, the bytes and the closing newline in one step.
    rest_.remove_prefix(colon + 2 + length);
    return true;
  }
  template <typename Number>
  bool number(Number& value) {
    std::string digits;
    if (!text(digits)) return false;
    // The field must hold exactly one number, so an empty field or "12 " fails.
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size();
  }
  // A position and its maximum, kept within range as the slider keeps it.
  bool slider(Slider& value) {
    int position = 0, maximum = 0;
    if (!number(position) || !number(maximum)) return false;
    // The maximum is set first, so the position is kept within the new range, not the old one.
    value.set_maximum(maximum);
    value.set_value(position);
    return true;
  }
  bool flag(bool& value) {
    int number_value = 0;
    if (!number(number_value)) return false;
    value = number_value != 0;
    return true;
  }
  bool shared(SharedBytes& value) {
    std::string bytes;
    if (!text(bytes)) return false;
    // Each graphic read back gets its own string; sharing between graphics is not restored here.
    value = std::make_shared<const std::string>(std::move(bytes));
    return true;
  }
  bool done() const { return rest_.empty(); }
  std::size_t rest() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

// Marks the merge's progress after the form; files without it end there.
constexpr std::string_view merge_mark = "merge";

// Marks the sheet and query of a merge's source, after the merge's
// progress; files of a CSV merge have none.
constexpr std::string_view query_mark = "merge query";

// A source has at most as many columns as the form has controls.
constexpr std::size_t most_given_back = 1024;

// Marks the name of the form's stock; files without one have none.
constexpr std::string_view stock_mark = "stock";

// The merge's progress after its mark.
bool read_merge(Reader& r, SessionRecord& record) {
  MergeProgress m;
  std::size_t columns = 0;
  // A column count above most_given_back fails at once, before the loop reads any pair.
  if (!r.text(m.source) || !r.number(columns) || columns > most_given_back) {
    return false;
  }
  for (std::size_t i = 0; i < columns; ++i) {
    std::string name, value;
    if (!r.text(name) || !r.text(value)) return false;
    m.given_back.emplace_back(std::move(name), std::move(value));
  }
  std::uint64_t going_out = 0;
  if (!r.number(m.count) || !r.number(m.first) || !r.number(m.printed) || !r.number(going_out)) return false;
  // A zero on disk stands for no record in flight, matching what encode writes for none.
  if (going_out > 0) m.going_out = going_out;
  record.merge = std::move(m);
  return true;
}

}  // namespace

std::string encode_session(const SessionRecord& record) {
  Writer w;
  const FormSnapshot& s = record.form;
  // The order of the writes here must match the reads in decode_session exactly.
  w.add(record.unsaved ? 1 : 0);
  w.add(record.path);
  for (const FieldSlot& slot : s.slot_values) {
    w.add(slot.row.value());
    w.add(slot.row.maximum());
    w.add(slot.column.value());
    w.add(slot.column.maximum());
    for (const std::string* text : {&slot.font, &slot.height, &slot.width, &slot.sd, &slot.rot, &slot.msg, &slot.inc}) {
      w.add(*text);
    }
    w.add(slot.get_file_visible ? 1 : 0);
  }
  for (const std::string& setting : s.settings) w.add(setting);
  w.add(s.usb ? 1 : 0);
  for (const SharedBytes& graphic : s.graphics) w.add(*graphic);
  w.add(*s.file_data);
  w.add(s.gwidth);
  w.add(s.gheight);
  w.add(s.file_length);
  if (record.merge) {
    const MergeProgress& m = *record.merge;
    w.add(std::string_view(merge_mark));
    w.add(m.source);
    w.add(static_cast<std::int64_t>(m.given_back.size()));
    for (const auto& [name, value] : m.given_back) {
      w.add(name);
      w.add(value);
    }
    w.add(static_cast<std::int64_t>(m.count));
    w.add(static_cast<std::int64_t>(m.first));
    w.add(static_cast<std::int64_t>(m.printed));
    w.add(m.going_out ? static_cast<std::int64_t>(*m.going_out) : std::int64_t{0});
    // The query section is written only when there is something to carry, since decode refuses one
    // with both fields empty.
    if (!m.sheet.empty() || !m.query.empty()) {
      w.add(std::string_view(query_mark));
      w.add(m.sheet);
      w.add(m.query);
    }
  }
  // The stock section is written only for a non-empty name, since decode refuses an empty one.
  if (!record.stock.empty()) {
    w.add(std::string_view(stock_mark));
    w.add(record.stock);
  }
  return std::move(w.out);
}

Result<SessionRecord> decode_session(std::string_view bytes) {
  const bool with_path = bytes.starts_with(header);
  if (!with_path && !bytes.starts_with(header_without_path)) {
    return Error{ErrorKind::malformed, "not a recovery file", 0};
  }
  Reader r(bytes.substr(header.size()));  // both headers are as long
  SessionRecord record;
  FormSnapshot& s = record.form;
  // Under the version 1 header, record.path stays empty.
  bool ok = r.flag(record.unsaved) && (!with_path || r.text(record.path));
  for (FieldSlot& slot : s.slot_values) {
    // Once a read fails, ok short-circuits every later read, so the reader is left where the
    // failure happened.
    ok = ok && r.slider(slot.row) && r.slider(slot.column);
    for (std::string* text : {&slot.font, &slot.height, &slot.width, &slot.sd, &slot.rot, &slot.msg, &slot.inc}) {
      ok = ok && r.text(*text);
    }
    ok = ok && r.flag(slot.get_file_visible);
  }
  for (std::string& setting : s.settings) ok = ok && r.text(setting);
  ok = ok && r.flag(s.usb);
  for (SharedBytes& graphic : s.graphics) ok = ok && r.shared(graphic);
  ok = ok && r.shared(s.file_data) && r.number(s.gwidth) && r.number(s.gheight) && r.number(s.file_length);
  // Then, each at most once: the merge's progress, the stock's name.
  bool stock_read = false;
  bool query_read = false;
  while (ok && !r.done()) {
    std::string mark;
    ok = r.text(mark);
    // These conditions allow each section at most once and in order: merge, then query, then
    // stock. A query section needs a merge before it, and nothing may come after the stock.
    if (ok && mark == merge_mark && !record.merge && !stock_read) {
      ok = read_merge(r, record);
    } else if (ok && mark == query_mark && record.merge && !query_read && !stock_read) {
      ok = r.text(record.merge->sheet) && r.text(record.merge->query) &&
           !(record.merge->sheet.empty() && record.merge->query.empty());
      query_read = true;
    } else if (ok && mark == stock_mark && !stock_read) {
      ok = r.text(record.stock) && !record.stock.empty();
      stock_read = true;
    } else {
      ok = false;
    }
  }
  if (!ok || !r.done()) {
    // The reader stops at the first field it cannot take, so what is left
    // of it says where the file went wrong.
    const std::size_t at = bytes.size() - r.rest();
    return Error{ErrorKind::malformed, "recovery file malformed at byte " + std::to_string(at), at};
  }
  return record;
}

}  // namespace karvel
