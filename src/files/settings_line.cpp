/*
 * Encodes and decodes single settings-file lines. position and bytes keep a value plain when it
 * survives as one CR-ended line, and otherwise write the 0xFF-prefixed escape. escaped_position
 * and escaped_bytes recognise that escape and undo it, and their nullopt tells the caller to read
 * the line as plain.
 */
#include "files/settings_line.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "form/utf8.h"

namespace karvel::settings_line {
namespace {

// Values whose single character would break the line or not decode back to
// the same value.
bool has_plain_character(int value) {
  if (value == '\r') return false;
  // Surrogate codes have no UTF-8 encoding of their own, so they take the escaped decimal form.
  if (value >= 0xD800 && value <= 0xDFFF) return false;
  return value <= 0x10FFFF;
}

bool starts_escaped(std::string_view line, char tag) { return line.size() >= 2 && line[0] == marker && line[1] == tag; }

}  // namespace

std::string position(int value) {
  value = std::max(value, 0);  // sliders never go below 0
  if (has_plain_character(value)) return utf8::encode(static_cast<std::uint32_t>(value));
  std::string line{marker, position_tag};
  return line + std::to_string(value);
}

std::string bytes(std::string_view value) {
  // Example: "A\rB" becomes 0xFF '=' 'A' 0x10 'M' 'B', since 0x0D XOR 0x40 is 'M'; an empty value
  // stays plain.
  bool plain = value.find(line_end) == std::string_view::npos && (value.empty() || value.front() != marker);
  if (plain) return std::string(value);
  std::string line{marker, bytes_tag};
  line.reserve(value.size() + value.size() / 64 + 2);
  for (char byte : value) {
    if (byte == line_end || byte == stuffing) {
      line += stuffing;
      line += static_cast<char>(byte ^ 0x40);
    } else {
      line += byte;
    }
  }
  return line;
}

std::optional<int> escaped_position(std::string_view line) {
  // A bare 0xFF '#' or any non-digit gives nullopt, so the caller reads the line as plain
  // characters. Long digit runs saturate, so "99999999999" gives INT_MAX.
  if (!starts_escaped(line, position_tag) || line.size() == 2) return std::nullopt;
  std::int64_t value = 0;
  for (char digit : line.substr(2)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = std::min<std::int64_t>(value * 10 + (digit - '0'), INT_MAX);
  }
  return static_cast<int>(value);
}

std::optional<std::string> escaped_bytes(std::string_view line) {
  if (!starts_escaped(line, bytes_tag)) return std::nullopt;
  std::string value;
  value.reserve(line.size() - 2);
  for (std::size_t i = 2; i < line.size(); ++i) {
    // A stuffing byte at the very end has nothing to stand for: kept as is.
    if (line[i] == stuffing && i + 1 < line.size()) {
      // The pre-increment consumes the stuffed byte, so the loop never copies it a second time.
      value += static_cast<char>(line[++i] ^ 0x40);
    } else {
      value += line[i];
    }
  }
  return value;
}

}  // namespace karvel::settings_line
