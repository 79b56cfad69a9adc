#pragma once
// Form texts are bytes, the controls show QStrings. A form text may hold
// bytes that are not UTF-8 (a settings file, `--set`, a restore); the
// controls must carry them through untouched, so that an edit elsewhere in
// the field writes back exactly the bytes the operator did not touch.
//
// Each such byte is shown as one character of a reserved private-use range
// (U+E080 + byte − 0x80) and turned back into that byte on the way to the
// form. A text that really holds a character of that range is shown as
// its three raw bytes, so the way back stays exact for every byte string.

#include <QString>
#include <string>
#include <string_view>

namespace karvel {

inline constexpr char16_t first_raw_byte_char = 0xE080;  // shows byte 0x80
inline constexpr char16_t last_raw_byte_char = 0xE0FF;   // shows byte 0xFF

// The form's bytes as a control shows them.
QString fieldText(std::string_view bytes);

// A control's text as the form stores it; fieldText's exact inverse.
std::string formBytes(const QString& text);

// True when `text` shows at least one byte that is not UTF-8.
bool holdsRawBytes(const QString& text);

}  // namespace karvel
