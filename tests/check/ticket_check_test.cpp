#include "check/ticket_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "files/graphic_import.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"

namespace karvel::check {
namespace {

Form startup_form() {
  Form form;
  apply_startup_defaults(form);
  return form;
}

TEST(TicketCheck, StartUpTicketIsClean) { EXPECT_TRUE(check_ticket(startup_form()).empty()); }

// A symbol turned off the page leaves no item to measure; the renderer's
// word still puts it on the slot that drew it.
TEST(TicketCheck, SymbolWhollyOffThePageIsNamed) {
  Form form = startup_form();
  form.set_text(SlotField::font, 11, "QR4");
  form.set_row(11, 0);
  form.set_column(11, 0);  // slot 10 left "<RU>" in force: the symbol lies above and left of the ticket
  const auto findings = check_ticket(form);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].slot, 11);
  EXPECT_EQ(findings[0].code(), "beyond_ticket");
  EXPECT_EQ(findings[0].message, "lies wholly beyond the ticket's edge");
}

// A ticket larger than a printer prints is not drawn: one error for the
// ticket, and the slots' own checks beside it. Settings as a file or a
// --set could give them; the form's own fields hold at most 9.999 inches.
TEST(TicketCheck, ATicketNoPrinterPrintsIsNotDrawn) {
  struct Case {
    const char* name;
    const char* dpi;
    const char* tlength;
    const char* twidth;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"99 by 99 at 300 dpi", "300", "99", "99", true},
      {"too long only", "200", "10.5", "3.25", true},
      {"too wide only", "200", "6.0", "12", true},
      {"the largest a printer prints", "300", "10", "10", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = startup_form();
    form.set_setting(Setting::dpi, c.dpi);
    form.set_setting(Setting::tlength, c.tlength);
    form.set_setting(Setting::twidth, c.twidth);
    form.set_text(SlotField::font, 0, "EAN13");
    form.set_text(SlotField::msg, 0, "4006381333937");
    const auto findings = check_ticket(form);
    const auto too_large = std::find_if(findings.begin(), findings.end(),
                                        [](const TicketFinding& f) { return f.code() == "ticket_too_large"; });
    ASSERT_EQ(too_large != findings.end(), c.refused);
    if (c.refused) {
      EXPECT_EQ(too_large->slot, -1);
      EXPECT_EQ(too_large->severity(), Severity::error);
      EXPECT_NE(too_large->message.find("beyond what a ticket printer prints"), std::string::npos);
      EXPECT_NE(too_large->message.find("nothing drawn"), std::string::npos);
    }
    EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                            [](const TicketFinding& f) { return f.code() == "ean13_check_digit"; }));
  }
  render::TicketGeometry huge;
  huge.dots_per_inch = 305;
  huge.length_inches = huge.width_inches = 99;
  const auto job = check_job("<RC10,10><F2>HELLO<p>", huge);
  ASSERT_EQ(job.size(), 1u);
  EXPECT_EQ(job[0].code(), "ticket_too_large");
}

// The check draws the ticket as every picture of it is drawn: a character
// the slot's face lacks is named on its slot.
TEST(TicketCheck, MissingGlyphIsNamedOnItsSlot) {
  Form form = startup_form();
  form.set_text(SlotField::font, 2, "F3");
  form.set_text(SlotField::msg, 2, "A\xE4\xB8\xAD" "B");
  const auto findings = check_ticket(form);
  const auto glyph = std::find_if(findings.begin(), findings.end(),
                                  [](const TicketFinding& f) { return f.code() == "missing_glyph"; });
  ASSERT_NE(glyph, findings.end());
  EXPECT_EQ(glyph->slot, 2);
  EXPECT_EQ(glyph->severity(), Severity::warning);
  EXPECT_EQ(glyph->message,
            "'\xE4\xB8\xAD' (U+4E2D) is not in the face DejaVu Sans Mono: printed as its missing-glyph box");
}

// Slot 18 is never encoded, so nothing on it is a finding.
TEST(TicketCheck, LastRowIsNotChecked) {
  Form form = startup_form();
  form.set_text(SlotField::font, 18, "EAN13");
  form.set_text(SlotField::msg, 18, "1");
  EXPECT_TRUE(check_ticket(form).empty());
}

// Errors come first within a slot, and slots in order.
TEST(TicketCheck, FindingsAreOrderedBySlotThenSeverity) {
  Form form;
  form.set_text(SlotField::font, 0, "BMP");
  form.set_text(SlotField::font, 1, "EAN13");
  form.set_text(SlotField::msg, 1, "12");
  const auto findings = check_ticket(form);
  ASSERT_GE(findings.size(), 2u);
  EXPECT_EQ(findings[0].slot, 0);
  EXPECT_EQ(findings[1].slot, 1);
  EXPECT_EQ(findings[1].severity(), Severity::error);
  EXPECT_TRUE(has_errors(findings));
}

// Data past what the printer reads as a symbol's is an error, whatever the
// length: below the limit zint says so, from it on the parser sees no symbol.
TEST(TicketCheck, SymbolDataTooLongIsAnError) {
  const struct {
    const char* font;
    std::size_t digits;
  } cases[] = {{"QR8", 7090}, {"QR8", 8191}, {"QR8", 9000}, {"QR4", 20000}, {"code128", 8192}, {"code128", 12000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.digits));
    Form form;
    form.set_text(SlotField::font, 0, c.font);
    form.set_text(SlotField::msg, 0, std::string(c.digits, '7'));
    const auto findings = check_ticket(form);
    ASSERT_FALSE(findings.empty());
    EXPECT_EQ(findings[0].slot, 0);
    EXPECT_EQ(findings[0].code(), "data_too_long");
    EXPECT_TRUE(has_errors(findings));
  }
}

// The window checks the first copy its paint pass made instead of encoding
// it again; both ways must find the same, graphics and serials included.
TEST(TicketCheck, ThePassesFirstCopyGivesTheSameFindings) {
  Form form = startup_form();
  form.set_text(SlotField::font, 2, "BMP");
  import_graphic(form, 2, "BMnot a picture", "broken.bmp");
  form.set_text(SlotField::font, 3, "EAN13");
  form.set_text(SlotField::msg, 3, "400638133393");
  form.set_text(SlotField::msg, 4, "7~");
  form.set_text(SlotField::font, 5, "RTF2");
  form.set_text(SlotField::height, 5, "");
  form.set_setting(Setting::copies, "3");

  const PaintResult pass = paint_pass(form);
  ASSERT_GT(pass.first_copy_size, 0u);
  const std::string_view first(pass.print_info.data(), pass.first_copy_size);
  EXPECT_EQ(first.substr(first.size() - 3), "<p>");
  const auto from_pass = check_ticket(form, first, pass.first_copy_slots);
  const auto own = check_ticket(form);
  ASSERT_EQ(from_pass.size(), own.size());
  ASSERT_GE(own.size(), 2u);
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(from_pass[i].slot, own[i].slot);
    EXPECT_EQ(from_pass[i].code(), own[i].code());
    EXPECT_EQ(from_pass[i].message, own[i].message);
  }
}

}  // namespace
}  // namespace karvel::check

namespace karvel::check {
namespace {

// Bare job bytes: the renderer's words in the kinds the form's check uses,
// about the ticket as a whole.
TEST(JobCheck, BareBytesAreCheckedAsTheRendererReadsThem) {
  const render::TicketGeometry geometry;
  struct Case {
    const char* name;
    std::string job;
    std::vector<std::string> codes;
  };
  const std::vector<Case> cases = {
      {"a clean ticket", "<RC10,10><F2>HELLO<p>", {}},
      {"an unknown tag", "<RC10,10><F2>HELLO<ZZ><p>", {"printer_command"}},
      {"beyond the edge", "<RC10,5000><F2>HELLO<p>", {"beyond_ticket"}},
      {"no ticket closed", "<RC10,10><F2>HELLO", {"printer_command"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> codes;
    for (const TicketFinding& f : check_job(c.job, geometry)) {
      EXPECT_EQ(f.slot, -1);
      codes.emplace_back(f.code());
    }
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
}  // namespace karvel::check
