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

TEST(Utf8, DropLastRemovesOneWholeCharacter) {
  EXPECT_EQ(drop_last("Ab\xE2\x82\xAC\xE2\x82\xAC"), "Ab\xE2\x82\xAC");
  EXPECT_EQ(drop_last("\xC3\xA9"), "");
  EXPECT_EQ(drop_last("a\xE2\x82"), "a\xE2");
  EXPECT_EQ(drop_last(""), "");
}

TEST(Utf8, MidCountsInCharacters) {
  EXPECT_EQ(mid("1234567890128", 1, 6), "234567");
  EXPECT_EQ(mid("\xC3\xA9\xE2\x82\xAC" "abc", 1, 2), "\xE2\x82\xAC" "a");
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
