/*
 * Tests settings_line, which turns one slider position or one text into a single file line and
 * reads escaped lines back. A position is written as one plain UTF-8 character unless it is a
 * carriage return, a surrogate, or past the last code point; in those cases it is written as the
 * marker byte, '#' and decimal digits. A text stays as it is unless it holds a carriage return or
 * starts with the marker; then it is written after the marker and '=' with byte stuffing. Each
 * escaped_ reader returns nothing for a line that is not in its own escaped form.
 */
#include "files/settings_line.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace karvel {
namespace {

using namespace std::string_literals;

struct PositionCase {
  const char* name;
  int value;
  std::string line;
};

// Plain characters where the layout allows one; the escape elsewhere.
TEST(SettingsLine, PositionLines) {
  const PositionCase cases[] = {
      {"zero", 0, "\0"s},
      {"line_feed", 10, "\n"},
      {"carriage_return", 13, "\xFF#13"},
      {"last_one_byte", 127, "\x7F"},
      {"two_bytes", 659, "\xCA\x93"},
      {"three_bytes", 0xD7FF, "\xED\x9F\xBF"},
      {"first_surrogate", 0xD800, "\xFF#55296"},
      {"last_surrogate", 0xDFFF, "\xFF#57343"},
      {"after_surrogates", 0xE000, "\xEE\x80\x80"},
      {"last_code_point", 0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {"past_unicode", 0x110000, "\xFF#1114112"},
      {"int_max", INT_MAX, "\xFF#2147483647"},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settings_line::position(c.value), c.line);
    std::optional<int> escaped = settings_line::escaped_position(c.line);
    // A plain line never starts with the marker, so escaped_position must return nothing for it,
    // and a reader can tell the two forms apart by this.
    if (c.line[0] == '\xFF') {
      EXPECT_EQ(escaped, c.value);
    } else {
      EXPECT_FALSE(escaped.has_value());
    }
  }
}

struct BytesCase {
  const char* name;
  std::string value;
  std::string line;
};

TEST(SettingsLine, TextAndGraphicLines) {
  const BytesCase cases[] = {
      {"empty", "", ""},
      {"plain_text", "TEST MESSAGE", "TEST MESSAGE"},
      {"line_feed_and_nul_stay_plain", "a\nb\0c"s, "a\nb\0c"s},
      {"stuffing_byte_alone_stays_plain", "a\x10z", "a\x10z"},
      {"invalid_utf8_stays_plain", "\xC3\x28\x80", "\xC3\x28\x80"},
      {"marker_inside_stays_plain", "a\xFF", "a\xFF"},
      {"carriage_return", "a\rb", "\xFF=a\x10Mb"},
      {"only_carriage_returns", "\r\r", "\xFF=\x10M\x10M"},
      {"stuffing_byte_in_escaped_line", "\r\x10", "\xFF=\x10M\x10P"},
      {"leading_marker", "\xFF#13", "\xFF=\xFF#13"},
      {"leading_marker_alone", "\xFF", "\xFF=\xFF"},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settings_line::bytes(c.value), c.line);
    // value_or(line) mirrors how a caller reads a line: it decodes the escaped form, and otherwise
    // takes the line as it stands.
    EXPECT_EQ(settings_line::escaped_bytes(c.line).value_or(c.line), c.value);
  }
}

// Lines no writer produces: read as plain lines, or as leniently as possible.
TEST(SettingsLine, ForeignLines) {
  // The '#' form needs at least one digit and nothing else after the digits, while the '=' form is
  // a text line and not a position.
  EXPECT_FALSE(settings_line::escaped_position("\xFF#").has_value());
  EXPECT_FALSE(settings_line::escaped_position("\xFF#12a").has_value());
  EXPECT_FALSE(settings_line::escaped_position("\xFF=12").has_value());
  EXPECT_FALSE(settings_line::escaped_position("#12").has_value());
  // Too many digits for an int saturate at INT_MAX instead of failing.
  EXPECT_EQ(settings_line::escaped_position("\xFF#99999999999999999999"), INT_MAX);
  EXPECT_FALSE(settings_line::escaped_bytes("\xFF#12").has_value());
  EXPECT_EQ(settings_line::escaped_bytes("\xFF="), "");
  EXPECT_EQ(settings_line::escaped_bytes("\xFF=ab\x10"), "ab\x10");  // stuffing byte with nothing after it
}

}  // namespace
}  // namespace karvel
