/*
 * Checks what the barcode encoder sends for each barcode kind and what the preview draws in its
 * place. The expected printer text is checked three ways: through check_scenarios, which compares
 * each slot's text in order; through paint_pass, for the row of X placeholders and its stretch;
 * and through encode_copy_by_copy, for messages that count up from copy to copy. A barcode's text
 * is its place, then `<X` with the width, then a kind letter with the height, then the wrapped
 * message.
 */
#include "encoders/barcode_encoder.h"

#include <gtest/gtest.h>

#include "pass/paint_pass.h"
#include "scenario.h"

namespace karvel {
namespace {

using testing::check_scenarios;
using testing::SlotSpec;

// A barcode slot at row 40, column 15, height 50 and width 2, so every expected text below starts
// `<RC40,15><X2>` unless the width is left out.
SlotSpec bar(const char* kind, const char* msg, const char* rot = "0", const char* sd = "1") {
  return {.font = kind, .row = 40, .column = 15, .height = "50", .width = "2", .sd = sd, .rot = rot, .msg = msg};
}

TEST(BarcodeEncoder, ExampleRows) {
  check_scenarios({
      {"I25", {bar("I25", "123456")}, {"<RC40,15><X2><fP50>:123456:"}},
      {"UPC", {bar("UPC", "123456789012")}, {"<RC40,15><X2><uP50>J123456K789012L"}},
      {"EAN13", {bar("EAN13", "1234567890128")}, {"<RC40,15><X2><eP50>1J234567K890128L"}},
      {"code39", {bar("code39", "ABC")}, {"<RC40,15><X2><nP50>*ABC*"}},
      {"code128", {bar("code128", "ABC")}, {"<RC40,15><X2><oP50>^ABC^"}},
  });
}

// UPC splits at most 12 characters into halves of six, J before, K between, L after; EAN13 puts
// its first character ahead of J. Width and height go out as typed, even "x" or empty. `<X` is
// left out when the slot before it had the same width.
TEST(BarcodeEncoder, EdgeCases) {
  check_scenarios({
      {"UPC with 11 characters", {bar("UPC", "12345678901")}, {"<RC40,15><X2><uP50>J123456K78901L"}},
      {"UPC with 3 characters", {bar("UPC", "123")}, {"<RC40,15><X2><uP50>J123KL"}},
      {"UPC with 14 characters keeps 12", {bar("UPC", "12345678901234")}, {"<RC40,15><X2><uP50>J123456K789012L"}},
      {"EAN13 empty", {bar("EAN13", "")}, {"<RC40,15><X2><eP50>JKL"}},
      {"EAN13 counts characters, not bytes", {bar("EAN13", "\xC3\xA9" "23456789")},
       {"<RC40,15><X2><eP50>\xC3\xA9J234567K89L"}},
      {"empty code39", {bar("code39", "")}, {"<RC40,15><X2><nP50>**"}},
      {"scale-down is not part of the code", {bar("I25", "123456", "0", "2")}, {"<RC40,15><X2><fP50>:123456:"}},
      {"height and width as typed",
       {{.font = "code39", .height = "", .width = "x", .msg = "A"}},
       {"<RC0,0><Xx><nP>*A*"}},
      {"two barcodes of equal width: only the first sends <X",
       {bar("code39", "A"), bar("I25", "12")},
       {"<RC40,15><X2><nP50>*A*", "<RC40,15><fP50>:12:"}},
      {"a text slot between them makes the second send it again",
       {bar("code39", "A"), {.msg = "T"}, bar("I25", "12")},
       {"<RC40,15><X2><nP50>*A*", "<RC0,0><HW1,1><F2><SD1>T", "<RC40,15><X2><fP50>:12:"}},
      {"barcode after QR of the same width sends no <X",
       {{.font = "QR4", .width = "2", .msg = "Q"}, bar("code128", "A")},
       {"<RC0,0><X2><QR4>{Q}", "<RC40,15><oP50>^A^"}},
  });
}

// The count is characters (not bytes) plus one for code39 and code128, or characters halved,
// rounded down, plus one for the other kinds: "123456" gives 7 or 4, "12345" gives 3 for I25, and
// the two-character "é€" gives 3 or 2.
TEST(BarcodeEncoder, PlaceholderHasOneXPerCharacterOrPerTwo) {
  struct Case {
    const char* kind;
    std::string msg;
    std::size_t xs;
  };
  const Case cases[] = {
      {"I25", "123456", 4},   {"UPC", "123456", 4},   {"EAN13", "123456", 4},  {"code39", "123456", 7},
      {"code128", "123456", 7}, {"I25", "", 1},       {"UPC", "", 1},          {"EAN13", "", 1},
      {"code39", "", 1},      {"code128", "", 1},     {"I25", "12345", 3},     {"code39", "\xC3\xA9\xE2\x82\xAC", 3},
      {"UPC", "\xC3\xA9\xE2\x82\xAC", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " '" + c.msg + "'");
    EXPECT_EQ(bar_placeholder(find_element_kind(c.kind)->bars, c.msg), std::string(c.xs, 'X'));
    Form form = testing::form_with({{.font = c.kind, .height = "50", .width = "2", .msg = c.msg}});
    PaintResult result = paint_pass(form);
    // The placeholder must show in the preview as text in menlo at size 4.
    const PreviewText* t = testing::find_text(result.preview, std::string(c.xs, 'X'));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->font, "menlo");
    EXPECT_EQ(t->size, 4);
  }
}

// Scale-down divides the stretch for I25 and code39 (6.1 to 3.05) but leaves UPC, EAN13 and
// code128 as they are. At ±90 the stretch moves from x to y, with the height taking x.
TEST(BarcodeEncoder, PreviewStretchAlongTheBars) {
  struct Case {
    const char* name;
    const char* kind;
    const char* rot;
    const char* sd;
    double scale_x;
    double scale_y;
  };
  // width "2", height "50"; the row of "X" is stretched along the bars.
  const Case cases[] = {
      {"I25 upright", "I25", "0", "1", 6.1, 50},
      {"I25 scale-down 2 halves the stretch", "I25", "0", "2", 3.05, 50},
      {"code39 upright", "code39", "0", "1", 6.2, 50},
      {"code39 scale-down 2", "code39", "0", "2", 3.1, 50},
      {"UPC upright", "UPC", "0", "1", 5.6, 50},
      {"UPC scale-down 2 unchanged", "UPC", "0", "2", 5.6, 50},
      {"EAN13 scale-down 2 unchanged", "EAN13", "0", "2", 5.6, 50},
      {"code128 upright", "code128", "0", "1", 5.86, 50},
      {"code128 scale-down 2 unchanged", "code128", "180", "2", 5.86, 50},
      {"I25 at -90 stretches vertically", "I25", "-90", "1", 50, 6.1},
      {"I25 at -90 with scale-down 2", "I25", "-90", "2", 50, 3.05},
      {"code39 at +90", "code39", "+90", "1", 50, 6.2},
      {"UPC at +90", "UPC", "+90", "1", 50, 5.6},
      {"code128 at -90 with scale-down 2", "code128", "-90", "2", 50, 5.86},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with({bar(c.kind, "123456", c.rot, c.sd)});
    PaintResult result = paint_pass(form);
    const auto& t = std::get<PreviewText>(result.preview.front());
    EXPECT_NEAR(t.scale_x, c.scale_x, 1e-12);
    EXPECT_NEAR(t.scale_y, c.scale_y, 1e-12);
    // Whatever the stretch, the row starts at the slot's place: row 40,
    // column 15 at 200 dpi, in preview pixels.
    EXPECT_NEAR(t.x * t.scale_x, 7.947310344827586, 1e-9);
    EXPECT_NEAR(t.y * t.scale_y, 21.38989903448276, 1e-9);
  }
}

// The UPC's number counts up per copy and is cut to 12 only after it is formed, so copy 2 reads
// 100000000010. The EAN13 goes from 999999999999 to the 13 characters 1000000000000, laid out as
// 1J000000K000000L.
TEST(BarcodeEncoder, NumberedMessagesAreCutAfterTheNumberIsFormed) {
  Form form = testing::form_with({bar("UPC", "100000000009~"), {.font = "EAN13", .msg = "999999999999", .inc = "1"}});
  form.set_setting(Setting::copies, "2");
  testing::EncodedPass pass = testing::encode_copy_by_copy(form);
  EXPECT_EQ(pass.copies[0][0].copy_text, "<RC40,15><X2><uP50>J100000K000009L");
  EXPECT_EQ(pass.copies[1][0].copy_text, "<RC40,15><X2><uP50>J100000K000010L");
  EXPECT_EQ(pass.copies[0][1].copy_text, "<RC0,0><X1><eP1>9J999999K99999L");
  EXPECT_EQ(pass.copies[1][1].copy_text, "<RC0,0><X1><eP1>1J000000K000000L");
}

}  // namespace
}  // namespace karvel
