/*
 * Walks UTF-8 text one character at a time with decode_next, on which every counting and cutting
 * function here builds. sequence_length decides what a valid sequence is, and any byte that starts
 * none is taken alone as a character whose code is its byte value, so no text stalls the walk or
 * loses bytes.
 */
#include "form/utf8.h"

#include <array>

namespace karvel::utf8 {
namespace {

// Length of the valid sequence starting at `pos`, or 0 when invalid.
std::size_t sequence_length(std::string_view text, std::size_t pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) return 1;
  // C0 and C1 only start overlong two-byte forms; F5 to FF start nothing.
  std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
  // A sequence cut off by the end of the text is invalid, so its lead byte stands alone.
  if (n == 0 || pos + n > text.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return 0;
  }
  // Overlong three- and four-byte forms, surrogates and codes above U+10FFFF.
  unsigned char second = byte(pos + 1);
  if (lead == 0xE0 && second < 0xA0) return 0;
  if (lead == 0xED && second >= 0xA0) return 0;
  if (lead == 0xF0 && second < 0x90) return 0;
  if (lead == 0xF4 && second >= 0x90) return 0;
  return n;
}

}  // namespace

// Precondition: pos < text.size(); every caller here checks it before calling.
std::uint32_t decode_next(std::string_view text, std::size_t& pos) {
  std::size_t n = sequence_length(text, pos);
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])); };
  std::uint32_t code = byte(pos);
  switch (n) {
    // For C3 A9: (0xC3 & 0x1F) << 6 = 192, OR 0xA9 & 0x3F = 41, gives 233, U+00E9.
    case 2: code = ((code & 0x1F) << 6) | (byte(pos + 1) & 0x3F); break;
    case 3: code = ((code & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F); break;
    case 4:
      code = ((code & 0x07) << 18) | ((byte(pos + 1) & 0x3F) << 12) | ((byte(pos + 2) & 0x3F) << 6) |
             (byte(pos + 3) & 0x3F);
      break;
    default: break;  // ASCII, or a stray byte counted as itself
  }
  pos += n == 0 ? 1 : n;
  return code;
}

std::size_t length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size(); ++count) decode_next(text, pos);
  return count;
}

namespace {

// Start of the last character: the last position from which a forward
// decode ends exactly at the end of the text.
std::size_t last_start(std::string_view text) {
  std::size_t end = text.size();
  // For "aé" (61 C3 A9): one byte back, A9 starts nothing; two bytes back, C3 gives a length of 2,
  // so the last character starts at 1.
  for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
    std::size_t start = end - back;
    if (sequence_length(text, start) == back) return start;
  }
  // No valid sequence ends the text, so its last byte counts as the last character; the text must
  // not be empty here.
  return end - 1;
}

}  // namespace

std::int32_t last_code(std::string_view text) {
  if (text.empty()) return -1;
  std::size_t pos = last_start(text);
  return static_cast<std::int32_t>(decode_next(text, pos));
}

std::string_view drop_last(std::string_view text) {
  if (text.empty()) return text;
  return text.substr(0, last_start(text));
}

std::string_view mid(std::string_view text, std::size_t first, std::size_t count) {
  std::size_t pos = 0;
  // Both loops stop at the end of the text, so a first or count past the length just shortens the
  // result, down to empty.
  for (std::size_t i = 0; i < first && pos < text.size(); ++i) decode_next(text, pos);
  std::size_t begin = pos;
  for (std::size_t i = 0; i < count && pos < text.size(); ++i) decode_next(text, pos);
  return text.substr(begin, pos - begin);
}

std::string encode(std::uint32_t code) {
  std::string out;
  // Picks the shortest form by range: 0xE9 gives C3 A9, 0x800 gives E0 A0 80.
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((code >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

namespace {

// Characters that Windows-1252 places at 0x80 to 0x9F.
constexpr std::array<std::uint32_t, 27> windows_1252_extras = {
    0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x017D, 0x2018,
    0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

}  // namespace

bool in_windows_1252(std::uint32_t code) {
  // ASCII and 0xA0 to 0xFF keep their own values in Windows-1252; only 0x80 to 0x9F needs the
  // table.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return true;
  for (std::uint32_t extra : windows_1252_extras) {
    if (extra == code) return true;
  }
  return false;
}

std::string through_windows_1252(std::string_view text) {
  std::string out;
  // The output never outgrows the input: kept bytes are copied as they are, and '?' replaces one
  // or more bytes with one.
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t start = pos;
    std::uint32_t code = decode_next(text, pos);
    // A one-byte decode at 0x80 or above was a stray byte, so a lone E9 becomes '?' even though
    // U+00E9 is in the code page.
    bool valid = pos - start > 1 || code < 0x80;
    if (valid && in_windows_1252(code)) {
      out.append(text.substr(start, pos - start));
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace karvel::utf8
