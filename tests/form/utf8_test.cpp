/*
 * Checks the UTF-8 helpers. length counts characters, and last_code gives the final code point, or
 * -1 for empty text. Any byte that cannot start a valid sequence counts as one character whose
 * code is the byte itself, and overlong forms, surrogates and values past U+10FFFF are rejected
 * the same way. drop_last and mid work in those characters, encode writes a code point, and
 * through_windows_1252 keeps what the code page holds and turns the rest into "?".
 */
#include "form/utf8.h"

#include <gtest/gtest.h>

namespace karvel::utf8 {
namespace {

TEST(Utf8, CountsCharactersNotBytes) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t length;
    std::int32_t last_code;
  };
  const Case cases[] = {
      {"empty", "", 0, -1},
      {"ascii", "abc", 3, 'c'},
      {"two-byte", "Ab\xC3\xA9", 3, 0xE9},                    // "Abé"
      {"three-byte", "A\xE2\x82\xAC", 2, 0x20AC},             // "A€"
      {"four-byte", "\xF0\x9F\x98\x80", 1, 0x1F600},          // an emoji
      {"stray byte", "x\xFF", 2, 0xFF},                       // invalid byte counts as itself
      {"cut sequence", "a\xE2\x82", 3, 0x82},                 // a € missing its last byte
      {"stray continuation after a character", "\xC3\xA9\xA9", 2, 0xA9},
      {"code 127", "\x7F", 1, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(length(c.text), c.length);
    EXPECT_EQ(last_code(c.text), c.last_code);
  }
}

// Every lead byte followed by enough continuation bytes for the longest
// sequence: a valid lead makes one character of its length, an invalid one
// (C0, C1, F5 to FF, or a stray continuation) counts alone.
TEST(Utf8, EveryLeadByteStartsASequenceOfItsOwnLengthOrNone) {
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    SCOPED_TRACE(lead);
    // A lead byte is followed by three continuation bytes. 0x90 is valid after every accepted lead
    // except E0 and F4.
    std::string text{static_cast<char>(lead), '\x90', '\x80', '\x80'};
    std::size_t expected_bytes = lead >= 0xC2 && lead <= 0xDF   ? 2
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                : 1;
    // 0x90 after E0 is overlong, after F4 past U+10FFFF.
    if (lead == 0xE0 || lead == 0xF4) expected_bytes = 1;
    std::size_t pos = 0;
    std::uint32_t code = decode_next(text, pos);
    EXPECT_EQ(pos, expected_bytes);
    if (expected_bytes == 1) {
      EXPECT_EQ(code, static_cast<std::uint32_t>(lead));
    }
    // The sequence counts as one character, and each leftover continuation counts alone. For
    // example, C2 takes two bytes and leaves two, for a length of 3, while a rejected lead leaves
    // all three, for 4.
    EXPECT_EQ(length(text), 1 + (4 - expected_bytes));
  }
}

TEST(Utf8, InvalidSequencesCountByteByByte) {
  struct Case {
    const char* name;
    std::string_view text;
    std::size_t length;
    std::int32_t last_code;
  };
  // ED 9F BF (U+D7FF) and F4 8F BF BF (U+10FFFF) are the last valid values before a rejected
  // range, so each decodes as one character.
  const Case cases[] = {
      {"F8 lead", "\xF8\x80\x80", 3, 0x80},
      {"FF lead before a character", "\xFF\xC3\xA9", 2, 0xE9},
      {"F5 lead", "\xF5\x80\x80\x80", 4, 0x80},
      {"C0 overlong slash", "\xC0\xAF", 2, 0xAF},
      {"C1 overlong", "\xC1\xBF", 2, 0xBF},
      {"E0 overlong", "\xE0\x80\xAF", 3, 0xAF},
      {"F0 overlong", "\xF0\x80\x80\xAF", 4, 0xAF},
      {"surrogate D800", "\xED\xA0\x80", 3, 0x80},
      {"last surrogate DFFF", "\xED\xBF\xBF", 3, 0xBF},
      {"last before surrogates", "\xED\x9F\xBF", 1, 0xD7FF},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 4, 0x80},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", 1, 0x10FFFF},
      {"lone continuation", "\x80", 1, 0x80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(length(c.text), c.length);
    EXPECT_EQ(last_code(c.text), c.last_code);
    // Taking as many characters as the text holds returns it byte for byte, so invalid bytes are
    // kept rather than replaced.
    EXPECT_EQ(mid(c.text, 0, c.length), c.text);
  }
}

TEST(Utf8, DropLastRemovesOneWholeCharacter) {
  EXPECT_EQ(drop_last("Ab\xE2\x82\xAC\xE2\x82\xAC"), "Ab\xE2\x82\xAC");
  EXPECT_EQ(drop_last("\xC3\xA9"), "");
  // Only the trailing stray 0x82 is removed; the lone E2 before it stays.
  EXPECT_EQ(drop_last("a\xE2\x82"), "a\xE2");
  EXPECT_EQ(drop_last(""), "");
}

TEST(Utf8, MidCountsInCharacters) {
  EXPECT_EQ(mid("1234567890128", 1, 6), "234567");
  EXPECT_EQ(mid("\xC3\xA9\xE2\x82\xAC" "abc", 1, 2), "\xE2\x82\xAC" "a");
  // A start past the end gives an empty string, and a count past the end stops at the end.
  EXPECT_EQ(mid("abc", 5, 2), "");
  EXPECT_EQ(mid("abc", 1, 100), "bc");
}

TEST(Utf8, EncodeWritesOneToFourBytes) {
  EXPECT_EQ(encode(0x41), "A");
  EXPECT_EQ(encode(0xE9), "\xC3\xA9");
  EXPECT_EQ(encode(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(encode(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(Utf8, Windows1252PreviewKeepsWhatTheCodePageHas) {
  struct Case {
    const char* name;
    std::string_view text;
    std::string_view shown;
  };
  const Case cases[] = {
      {"ascii", "TEST 123", "TEST 123"},
      {"latin-1 letter", "Caf\xC3\xA9", "Caf\xC3\xA9"},
      {"euro sign", "\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
      {"ligature at 0x8C", "\xC5\x92", "\xC5\x92"},
      {"trade mark at 0x99", "\xE2\x84\xA2", "\xE2\x84\xA2"},
      {"chinese", "a\xE4\xBD\xA0" "b", "a?b"},
      {"emoji", "\xF0\x9F\x98\x80", "?"},
      {"control character U+0081", "\xC2\x81", "?"},
      {"stray byte", "x\xFF", "x?"},
      {"mixed", "a\xE2\x82\xAC\xE4\xBD\xA0" "b", "a\xE2\x82\xAC?b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(through_windows_1252(c.text), c.shown);
  }
}

}  // namespace
}  // namespace karvel::utf8
