// Each slot's own values, checked in process: one row per kind of finding
// and per kind that must pass unremarked, with the exact code and message.

#include "check/slot_checks.h"

#include "form/element_catalogue.h"
#include "render/symbol_drawer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvel::check {
namespace {

// One row of the table: the first six fields become the slot record handed to check_slot on slot
// 4, and the last three say what single finding, if any, must come back.
struct SlotCase {
  const char* name;
  std::string kind;
  std::string data;     // the first copy's data text
  std::string message;  // the `msg` field; the data when empty
  // Rows that test how an ANSI printer reads the bytes set this to "ANSI"; the rest keep the UTF-8
  // default.
  std::string encoding = "UTF8";
  // Bytes of an imported graphic, such as "<pcx><G2>ab"; empty means none is loaded, which a
  // picture kind reports as graphic_missing.
  std::string graphic;
  // The one finding expected, or none when `code` is empty.
  const char* code = "";
  // Only rows written out in braces change this, to warning; symbol() always asks for an error.
  Severity severity = Severity::error;
  // The finding's whole message, compared exactly.
  std::string text;
};

// Builds a row expecting one error, with msg left empty so the data is also the message, UTF-8
// encoding and no graphic.
SlotCase symbol(const char* name, const char* kind, std::string data, const char* code, std::string text) {
  return {name, kind, std::move(data), "", "UTF8", "", code, Severity::error, std::move(text)};
}

// Builds a row expecting no finding: code keeps its empty default, which the test reads as none.
SlotCase clean(const char* name, const char* kind, std::string data, std::string encoding = "UTF8",
               std::string graphic = "") {
  return {name, kind, std::move(data), "", std::move(encoding), std::move(graphic)};
}

const std::vector<SlotCase>& cases() {
  // Worked check digit for the first rows: 400638133393 weighted 1,3,1,3… sums to 89, so the digit
  // is (10 - 9) % 10 = 1; data ending in 7 is a check-digit error, ending in 1 is sound, and
  // leaving it off gives the length error with the hint to add 1.
  static const std::vector<SlotCase> table = {
      symbol("ean13_check_digit", "EAN13", "4006381333937", "ean13_check_digit",
             "EAN-13 check digit should be 1, message ends in 7"),
      symbol("ean13_length", "EAN13", "12345", "ean13_length", "EAN-13 needs 13 digits, message has 5"),
      symbol("ean13_without_check_digit", "EAN13", "400638133393", "ean13_length",
             "EAN-13 needs 13 digits, message has 12: add the check digit 1"),
      symbol("upc_check_digit", "UPC", "036000291453", "upc_check_digit",
             "UPC-A check digit should be 2, message ends in 3"),
      symbol("upc_without_check_digit", "UPC", "03600029145", "upc_length",
             "UPC-A needs 12 digits, message has 11: add the check digit 2"),
      symbol("upc_letters", "UPC", "03600A291452", "barcode_not_digits", "UPC-A takes digits only, message has 'A'"),
      symbol("upc_control_character", "UPC", "0360\t0291452", "barcode_not_digits",
             "UPC-A takes digits only, message has U+0009"),
      symbol("i25_odd_length", "I25", "123", "i25_odd_length",
             "Interleaved 2 of 5 needs an even number of digits, message has 3: add a leading 0"),
      symbol("i25_letters", "I25", "12A4", "barcode_not_digits", "Interleaved 2 of 5 takes digits only, message has 'A'"),
      symbol("code39_lowercase", "code39", "abc", "code39_character", "Code 39 cannot encode 'a': type 'A'"),
      symbol("code39_star", "code39", "A*B", "code39_character", "Code 39 cannot encode '*': it starts and stops the symbol"),
      symbol("code39_other", "code39", "A#", "code39_character", "Code 39 cannot encode '#'"),
      symbol("code128_non_ascii", "code128", "A\xC3\xA9", "code128_character", "Code 128 cannot encode '\xC3\xA9'"),
      symbol("code128_delimiter", "code128", "A^B", "code128_character", "'^' ends the Code 128 data early"),
      symbol("barcode_empty", "code128", "", "empty_data", "no data: the symbol cannot print"),
      symbol("qr_empty", "QR8", "", "empty_data", "no data: the symbol cannot print"),
      symbol("qr_brace", "QR4", "A}B", "qr_brace", "'}' ends the QR data early"),
      clean("ean13_sound", "EAN13", "4006381333931"),
      clean("upc_sound", "UPC", "036000291452"),
      clean("i25_sound", "I25", "1234"),
      clean("code39_sound", "code39", "A-1 $/+%."),
      clean("code128_sound", "code128", "any ASCII ~!"),
      clean("qr_any_text", "QR6", "caf\xC3\xA9 (ok) {"),
      {"graphic_missing", "BMP", "", "", "UTF8", "", "graphic_missing", Severity::warning,
       "no graphic loaded: the slot prints no picture"},
      clean("graphic_loaded", "PCX", "", "UTF8", "<pcx><G2>ab"),
      // Kinds without a picture of their own are text, whatever they hold.
      clean("typed_graphic_kind_is_text", "JPG", "any text"),
      clean("unknown_kind_is_text", "F99", "text"),
      {"not_in_windows_1252", "F13", "x\xC4\x80", "", "ANSI", "", "not_in_windows_1252", Severity::error,
       "'\xC4\x80' (U+0100) is not in Windows-1252, which the ANSI printer reads"},
      {"utf8_on_ansi", "RTF2", "\xC3\xA9x", "", "ANSI", "", "utf8_on_ansi", Severity::warning,
       "'\xC3\xA9' is sent as UTF-8 and prints as 2 characters on an ANSI printer"},
      clean("raw_byte_on_ansi", "F13", "a\xE9", "ANSI"),
      clean("windows_1252_on_utf8", "F13", "\xC4\x80", "UTF8"),
      {"resident_font_cut", "F2", "A\xC3\xA9", "A\xC3\xA9", "UTF8", "", "resident_font_cut", Severity::warning,
       "F2 cannot print '\xC3\xA9': the next edit of the message cuts it from the end"},
      {"resident_font_non_ascii", "F12", "A\xC3\xA9" "B", "", "UTF8", "", "resident_font_non_ascii",
       Severity::warning, "F12 cannot print '\xC3\xA9': F13 or a scalable font can"},
      clean("f13_prints_beyond_ascii", "F13", "A\xC3\xA9"),
      clean("scalable_prints_beyond_ascii", "RTF10", "A\xC3\xA9"),
  };
  // The table is a function-local static, built on the first call and kept for the program's life,
  // so the returned reference stays valid.
  return table;
}

TEST(SlotChecks, OneFindingPerCaseOrNone) {
  for (const SlotCase& c : cases()) {
    SCOPED_TRACE(c.name);
    // Falls back to the data when the row leaves msg empty.
    const std::string& message = c.message.empty() ? c.data : c.message;
    std::vector<TicketFinding> findings;
    // Slot 4 for every row; check_slot appends to findings rather than returning them, so the
    // vector starts empty here.
    check_slot({4, c.kind, c.data, message, c.encoding, c.graphic}, findings);
    if (std::string_view(c.code).empty()) {
      // The streamed message is evaluated only when the expectation fails, that is when findings
      // is non-empty, so front() is never called on an empty vector.
      EXPECT_TRUE(findings.empty()) << findings.front().message;
      continue;
    }
    // ASSERT returns from the whole test, so a row with the wrong count ends the loop; it also
    // guards the [0] reads below.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].slot, 4);
    EXPECT_EQ(findings[0].code(), c.code);
    EXPECT_EQ(findings[0].severity(), c.severity);
    EXPECT_EQ(findings[0].message, c.text);
  }
}

// Findings of a slot come after those already found.
TEST(SlotChecks, AppendsToTheFindingsSoFar) {
  // Seeded with a finding of another kind on another slot, to show check_slot neither clears nor
  // reorders what it is given.
  std::vector<TicketFinding> findings = {{0, FindingKind::overlap, "overlaps slot 1"}};
  // QR4 with empty data yields empty_data, as in the qr_empty row.
  check_slot({2, "QR4", "", "", "UTF8", ""}, findings);
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].code(), "overlap");
  EXPECT_EQ(findings[1].slot, 2);
  EXPECT_EQ(findings[1].code(), "empty_data");
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// A symbology's name and count of digits come from the element catalogue,
// whoever speaks of it: the slot checks and the renderer's refusal say the
// same name and the same count.
TEST(SymbologyFacts, TheChecksAndTheRendererNameTheCataloguesFacts) {
  for (const Symbology symbology : {Symbology::upc_a, Symbology::ean_13}) {
    const SymbologyFacts& facts = symbology_facts(symbology);
    SCOPED_TRACE(std::string(facts.name));
    // More than 2 digits are needed so that digits - 2 gives a non-empty message.
    ASSERT_GT(facts.digits, 2u);
    const std::string name(facts.name);
    const std::string kind = symbology == Symbology::upc_a ? "UPC" : "EAN13";
    // Two short, not one: one short adds ": add the check digit" to the message, as the rows
    // without a check digit show. UPC-A, needing 12, gets ten 1s here.
    const std::string too_few(facts.digits - 2, '1');
    std::vector<TicketFinding> findings;
    check_slot({0, kind, too_few, too_few, "UTF8", ""}, findings);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].message, name + " needs " + std::to_string(facts.digits) + " digits, message has " +
                                       std::to_string(too_few.size()));
    // The renderer's refusal comes back as a failed Result carrying an error message instead of a
    // drawing.
    const Result<render::SymbolDrawing> drawn = render::draw_linear_symbol({symbology, false, 50, too_few}, 2);
    ASSERT_FALSE(drawn);
    // The renderer names two counts, digits - 1 and digits, such as "UPC-A needs 11 or 12 digits",
    // both taken from the same catalogue facts.
    EXPECT_EQ(drawn.error().message, name + " needs " + std::to_string(facts.digits - 1) + " or " +
                               std::to_string(facts.digits) + " digits");
  }
}

}  // namespace
}  // namespace karvel::check
