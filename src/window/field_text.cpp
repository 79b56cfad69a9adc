/*
 * Converts between form bytes and control text without loss. fieldText decodes valid UTF-8 runs
 * and turns every other byte into one raw-byte character. formBytes encodes the text back, writing
 * each raw-byte character as its single byte. holdsRawBytes lets formBytes skip the byte-by-byte
 * way when no such character is present.
 */
#include "window/field_text.h"

#include <utf8.h>

#include <algorithm>

namespace karvel {
namespace {

constexpr bool isRawByteChar(char16_t c) { return c >= first_raw_byte_char && c <= last_raw_byte_char; }

// UTF-8 of the reserved range starts EE 82 or EE 83: such a character is
// shown byte by byte.
bool startsReservedChar(std::string_view bytes, std::size_t at) {
  return at + 2 < bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xEE &&
         (static_cast<unsigned char>(bytes[at + 1]) & 0xFE) == 0x82;
}

}  // namespace

QString fieldText(std::string_view bytes) {
  auto valid_end = ::utf8::find_invalid(bytes.begin(), bytes.end());
  // Without any 0xEE byte no reserved character can be present, so valid text decodes in one call.
  if (valid_end == bytes.end() && bytes.find('\xEE') == std::string_view::npos) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));  // the usual case
  }
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::string_view rest = bytes.substr(at);
    std::size_t run = static_cast<std::size_t>(::utf8::find_invalid(rest.begin(), rest.end()) - rest.begin());
    std::size_t reserved = 0;
    while (reserved < run && !startsReservedChar(rest, reserved)) ++reserved;
    run = std::min(run, reserved);
    text.append(QString::fromUtf8(rest.data(), static_cast<qsizetype>(run)));
    at += run;
    if (at == bytes.size()) break;
    // An invalid byte, or the first byte of a reserved character: one byte
    // as one raw-byte character.
    const auto byte = static_cast<unsigned char>(bytes[at]);
    // Only bytes from 0x80 up reach here, since an ASCII byte is always valid UTF-8; for example,
    // byte 0xE9 becomes U+E0E9.
    text.append(QChar(static_cast<char16_t>(first_raw_byte_char + (byte - 0x80))));
    ++at;
  }
  return text;
}

std::string formBytes(const QString& text) {
  if (!holdsRawBytes(text)) return text.toStdString();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  qsizetype from = 0;
  // Runs up to text.size() so that the run after the last raw-byte character is flushed too.
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !isRawByteChar(text.at(i).unicode())) continue;
    bytes += QStringView(text).sliced(from, i - from).toUtf8().toStdString();
    if (i < text.size()) bytes += static_cast<char>(0x80 + (text.at(i).unicode() - first_raw_byte_char));
    from = i + 1;
  }
  return bytes;
}

bool holdsRawBytes(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return isRawByteChar(c.unicode()); });
}

}  // namespace karvel
