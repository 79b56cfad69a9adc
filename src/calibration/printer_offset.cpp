/*
 * Keeps one calibration offset per printer in a small text file and applies it to a form.
 * read_offsets and offsets_text turn the file's lines, each ACROSS,DOWN then a printer key, into a
 * table and back; load_offsets and store_offset wrap them with file checks, and store_offset
 * rewrites the whole file through a partial copy. offset_of looks one printer up, and
 * move_by_offset shifts every placed slot of a form after checking that no printing slot would
 * leave the ticket.
 */
#include "calibration/printer_offset.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "encoders/copy_encoder.h"
#include "form/form.h"
#include "posix/host_port.h"

namespace karvel::calibration {
namespace {

constexpr std::size_t largest_file = 64 * 1024;
constexpr std::size_t largest_table = 1000;

// Takes an optional sign and digits, six characters in all, which always fits an int; "+" alone or
// "1.5" fail, as does any magnitude above largest_offset.
bool signed_number(std::string_view text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty()) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
  }
  int magnitude = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  value = text.front() == '-' ? -magnitude : magnitude;
  return magnitude <= largest_offset;
}

// The line number travels with the error so load_offsets can put the file's name and the line in
// front of the message.
Error fault(std::size_t line, std::string message) {
  Error error{ErrorKind::malformed, std::move(message)};
  error.line = line;
  return error;
}

// Bytes of 0x80 and above pass, so non-ASCII names are kept, and spaces pass because read_offsets
// splits a line only at its first space.
bool printable_key(std::string_view key) {
  if (key.empty() || key.size() > 300) return false;
  for (unsigned char c : key) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

Result<PrinterOffset> parse_offset(std::string_view text) {
  // Splits at the first comma: "-6,4" gives across -6 and down 4, while "1,2,3" fails because
  // "2,3" is not a number.
  const std::size_t comma = text.find(',');
  PrinterOffset offset;
  if (comma == std::string_view::npos || !signed_number(text.substr(0, comma), offset.across) ||
      !signed_number(text.substr(comma + 1), offset.down)) {
    return Error{ErrorKind::bad_value, "an offset is ACROSS,DOWN in dots, each a whole number from -" +
                                           std::to_string(largest_offset) + " to " + std::to_string(largest_offset) +
                                           ", such as -6,4"};
  }
  return offset;
}

std::string offset_text(const PrinterOffset& offset) {
  return std::to_string(offset.across) + "," + std::to_string(offset.down);
}

std::string raw_printer_key(std::string_view host, std::uint16_t port) { return posix::host_port_text(host, port); }

std::string queue_printer_key(std::string_view queue) { return "queue " + std::string(queue); }

std::filesystem::path offsets_file() {
  // XDG_CONFIG_HOME counts only when it is an absolute path; otherwise the file lies under HOME,
  // or under the working directory when HOME is unset.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "karvel" / "printer-offsets";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "karvel" / "printer-offsets";
}

Result<OffsetTable> read_offsets(std::string_view text) {
  if (text.size() > largest_file) return Error{ErrorKind::too_large, "the printer offsets file holds at most 64 KiB"};
  OffsetTable table;
  std::size_t line_number = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    // Every line, blank and comment lines too, is counted so a fault's number matches the file.
    ++line_number;
    // A trailing carriage return is dropped so a file with CRLF line ends reads the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return fault(line_number, "expected ACROSS,DOWN PRINTER");
    Result<PrinterOffset> offset = parse_offset(line.substr(0, space));
    if (!offset) return fault(line_number, offset.error().message);
    const std::string_view key = line.substr(space + 1);
    if (!printable_key(key)) return fault(line_number, "a printer is named by 1 to 300 printable characters");
    if (table.size() == largest_table) return fault(line_number, "at most 1000 printers have an offset");
    // A printer named twice keeps the offset from its later line.
    table[std::string(key)] = *offset;
  }
  return table;
}

std::string offsets_text(const OffsetTable& table) {
  // Starts with a comment line, which read_offsets skips, so the text written here reads back to
  // the same table.
  std::string text = "# karvel printer offsets: ACROSS,DOWN in dots, then the printer\n";
  for (const auto& [key, offset] : table) text += offset_text(offset) + " " + key + "\n";
  return text;
}

Result<OffsetTable> load_offsets(const std::filesystem::path& file) {
  std::error_code ec;
  // A file that does not exist, or whose existence cannot be checked, gives an empty table: no
  // printer has an offset.
  if (!std::filesystem::exists(file, ec)) return OffsetTable{};
  if (!std::filesystem::is_regular_file(file, ec)) {
    return Error{ErrorKind::not_regular, file.string() + ": not a regular file"};
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > largest_file) return Error{ErrorKind::too_large, file.string() + ": larger than 64 KiB"};
  std::ifstream in(file, std::ios::binary);
  if (!in) return Error{ErrorKind::cannot_open, file.string() + ": cannot be opened"};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Only the bytes that actually arrived are read, in case the file shrank after its size was
  // taken.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  Result<OffsetTable> table = read_offsets(bytes);
  if (!table) {
    Error error = table.error();
    error.message = file.string() + " line " + std::to_string(error.line) + ": " + error.message;
    return error;
  }
  return table;
}

Result<PrinterOffset> offset_of(std::string_view key, const std::filesystem::path& file) {
  Result<OffsetTable> table = load_offsets(file);
  if (!table) return table.error();
  auto found = table->find(std::string(key));
  return found == table->end() ? PrinterOffset{} : found->second;
}

Result<void> store_offset(std::string_view key, const PrinterOffset& offset, const std::filesystem::path& file) {
  if (!printable_key(key)) return Error{ErrorKind::bad_value, "a printer is named by 1 to 300 printable characters"};
  Result<OffsetTable> table = load_offsets(file);
  if (!table) return table.error();
  // An offset of none removes the printer's line rather than storing it.
  if (offset.none()) table->erase(std::string(key));
  else (*table)[std::string(key)] = offset;
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return Error{ErrorKind::write_failed, file.parent_path().string() + ": " + ec.message()};
  // The whole table is written beside the file and renamed over it, so a failed write leaves the
  // old file in place.
  const std::filesystem::path partial = file.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << offsets_text(*table);
    // The stream is flushed and checked here and closed at the block's end, before the rename puts
    // its contents in place.
    out.flush();
    if (!out) return Error{ErrorKind::write_failed, partial.string() + ": cannot be written"};
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) return Error{ErrorKind::write_failed, file.string() + ": " + ec.message()};
  return {};
}

// Every printing slot is checked before any slot moves, so on an error the form is left as it was.
Result<void> move_by_offset(Form& form, const PrinterOffset& offset) {
  if (offset.none()) return {};
  // Every slot's position command moves; only a slot with nothing to print
  // may be pushed against an edge, as its sliders would stop it.
  const FirstCopy first = encode_first_copy(form);
  std::vector<int> placed, printing;
  for (int s = 0; s < Form::encoded_slot_count; ++s) {
    const ByteRange& range = first.slot_ranges[static_cast<std::size_t>(s)];
    if (range.end <= range.begin) continue;
    placed.push_back(s);
    if (!form.slot(s).msg.empty() || form.graphics.at(static_cast<std::size_t>(s)).size() > 0) printing.push_back(s);
  }
  // Gives the distance without its sign and with the right word: -1 gives "1 dot ", 6 gives "6
  // dots ".
  auto dots = [](int n) { return std::to_string(n < 0 ? -n : n) + (n == 1 || n == -1 ? " dot " : " dots "); };
  for (int s : printing) {
    const Slider& row = form.slot(s).row;
    const Slider& column = form.slot(s).column;
    const int new_row = row.value() + offset.down;
    const int new_column = column.value() + offset.across;
    const std::string slot = "slot " + std::to_string(s) + ": ";
    // With down -6, slot 2 at row 3 would reach row -3 and fails with "slot 2: row 3 moved 6 dots
    // up lies above the ticket's top edge".
    if (new_row < 0) {
      return Error{ErrorKind::bad_value, slot + "row " + std::to_string(row.value()) + " moved " + dots(offset.down) +
                                             "up lies above the ticket's top edge"};
    }
    if (new_row > row.maximum()) {
      return Error{ErrorKind::bad_value, slot + "row " + std::to_string(row.value()) + " moved " + dots(offset.down) +
                                             "down lies past the ticket's bottom edge (row " +
                                             std::to_string(row.maximum()) + ")"};
    }
    if (new_column < 0) {
      return Error{ErrorKind::bad_value, slot + "column " + std::to_string(column.value()) + " moved " +
                                             dots(offset.across) + "left lies before the ticket's left edge"};
    }
    if (new_column > column.maximum()) {
      return Error{ErrorKind::bad_value, slot + "column " + std::to_string(column.value()) + " moved " +
                                             dots(offset.across) + "right lies past the ticket's right edge (column " +
                                             std::to_string(column.maximum()) + ")"};
    }
  }
  for (int s : placed) {
    form.set_row(s, form.slot(s).row.value() + offset.down);
    form.set_column(s, form.slot(s).column.value() + offset.across);
  }
  return {};
}

}  // namespace karvel::calibration
