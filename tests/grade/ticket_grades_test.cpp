// A form's symbols graded slot by slot, on its first copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "grade/page_grades.h"
#include "grade/ticket_grades.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"

namespace karvel::grade {
namespace {

TEST(TicketGrades, TheStartUpTicketsCode39IsSlot11s) {
  Form form;
  apply_startup_defaults(form);
  const std::vector<SlotGrade> grades = grade_ticket(form);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades[0].slot, 11);
  EXPECT_EQ(grades[0].grade.symbology, "Code 39");
  EXPECT_TRUE(grades[0].grade.decoded.has_value());
}

TEST(TicketGrades, GrowthIsTakenAndTheFormsResolutionUsed) {
  Form form;
  apply_startup_defaults(form);
  GradeOptions options;
  options.growth = 0.5;
  options.dots_per_inch = 1;  // the form's own replaces it
  const std::vector<SlotGrade> grades = grade_ticket(form, options);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_DOUBLE_EQ(grades[0].grade.growth, 0.5);
  EXPECT_NEAR(grades[0].grade.module_mm, grades[0].grade.module_dots * 25.4 / 203, 1e-9);
}

TEST(TicketGrades, AFormWithoutSymbolsHasNoGrades) {
  Form form;
  EXPECT_TRUE(grade_ticket(form).empty());
}

// A symbol the form asks for that never reaches the dots grades F, not
// printed, on its slot, with the reason; the symbols that print keep theirs.
TEST(TicketGrades, ASymbolNotPrintedGradesFWithTheReason) {
  struct Case {
    const char* name;
    const char* font;
    std::string message;
    int row, column;
    const char* rot;
    std::string reason;  // the start of it
  };
  const std::vector<Case> cases = {
      {"qr too long", "QR4", std::string(8000, 'A'), 50, 50, "0", "Error 561: Input too long"},
      {"code 128 too long", "code128", std::string(8191, 'A'), 50, 50, "0", "Error 340: Input too long"},
      {"refused data", "EAN13", "ABC", 50, 50, "0", "EAN-13 needs 12 or 13 digits"},
      {"wholly off the ticket", "EAN13", "4006381333931", 0, 0, "180", "lies wholly beyond the ticket's edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form;
    apply_startup_defaults(form);
    form.set_text(SlotField::font, 2, c.font);
    form.set_text(SlotField::msg, 2, c.message);
    form.set_row(2, c.row);
    form.set_column(2, c.column);
    form.set_text(SlotField::rot, 2, c.rot);
    // Beside the checks, which name it, the symbol is not graded.
    const std::vector<SlotGrade> beside_checks = grade_ticket(form);
    EXPECT_TRUE(std::none_of(beside_checks.begin(), beside_checks.end(), [](const SlotGrade& g) { return g.slot == 2; }));
    GradeOptions options;
    options.unprinted = true;
    const std::vector<SlotGrade> grades = grade_ticket(form, options);
    const auto of_slot = [&grades](int slot) {
      return std::find_if(grades.begin(), grades.end(), [slot](const SlotGrade& g) { return g.slot == slot; });
    };
    const auto not_printed = of_slot(2);
    ASSERT_NE(not_printed, grades.end());
    EXPECT_FALSE(not_printed->grade.printed);
    EXPECT_EQ(not_printed->grade.letter(), 'F');
    EXPECT_EQ(not_printed->grade.limiting_parameter().name, "printed");
    EXPECT_EQ(not_printed->grade.limiting_parameter().value.rfind(c.reason, 0), 0u)
        << not_printed->grade.limiting_parameter().value;
    EXPECT_EQ(not_printed->grade.summary(), "not printed: " + not_printed->grade.limiting_parameter().value);
    ASSERT_NE(of_slot(11), grades.end());  // the start-up Code 39
    EXPECT_TRUE(of_slot(11)->grade.printed);
  }
}

// A ticket no printer prints is not drawn to be graded: one F for the
// ticket says why.
TEST(TicketGrades, ATicketNoPrinterPrintsIsNotDrawn) {
  Form form;
  apply_startup_defaults(form);
  form.set_setting(Setting::dpi, "300");
  form.set_setting(Setting::tlength, "99");
  form.set_setting(Setting::twidth, "99");
  const std::vector<SlotGrade> grades = grade_ticket(form);
  ASSERT_EQ(grades.size(), 1u);
  EXPECT_EQ(grades[0].slot, -1);
  EXPECT_FALSE(grades[0].grade.printed);
  EXPECT_EQ(grades[0].grade.summary(),
            "not printed: a ticket of 99 x 99 inches is beyond what a ticket printer prints (at most 10 inches each "
            "way): nothing drawn");
  render::TicketGeometry huge;
  huge.length_inches = 99;
  EXPECT_EQ(grade_job_ticket("<RC10,10><X3><eP80>4J006381K333931L<p>", huge).at(0).grade.printed, false);
}

// Bare job bytes: a symbol the renderer cannot make grades F beside the
// symbols it drew, in print order.
TEST(TicketGrades, AJobsSymbolNotMadeGradesF) {
  const std::string job = "<RC10,10><X3><eP80>4J006381K333931L<RC300,10><X3><eP80>4J0063K81L<p>";
  const std::vector<SlotGrade> grades = grade_job_ticket(job, render::TicketGeometry{});
  ASSERT_EQ(grades.size(), 2u);
  EXPECT_TRUE(grades[0].grade.printed);
  EXPECT_EQ(grades[0].grade.symbology, "EAN-13");
  EXPECT_FALSE(grades[1].grade.printed);
  EXPECT_EQ(grades[1].grade.letter(), 'F');
  EXPECT_EQ(grades[1].slot, -1);
  EXPECT_GT(grades[1].grade.offset, grades[0].grade.offset);
}

// Copy `copy` (from 0) of the form's job, rendered and graded as the
// printed view shows it, its symbols told by slot against copy 1's.
std::vector<SlotGrade> grades_of_copy(const Form& form, std::size_t copy) {
  const PaintResult pass = paint_pass(form);
  const render::TicketGeometry geometry = render::geometry_of(form);
  render::RenderResult rendered = render::render_ticket(pass.print_info, copy, geometry);
  if (rendered.pages.empty()) return {};
  const render::Page& page = rendered.pages.front();
  GradeOptions options;
  options.dots_per_inch = geometry.dots_per_inch;
  const std::string_view first(pass.print_info.data(), pass.first_copy_size);
  return slot_grades_of_copy(page.symbols, grade_page(page, raster::rasterise(page), options),
                             grade_ticket(form, first, pass.first_copy_slots));
}

struct LaterCopyCase {
  const char* name;
  const char* font;  // slot 2's, beside the start-up Code 39 of slot 11
  const char* message;
  std::size_t copy;
  std::vector<int> slots;  // of the copy's symbols, in print order
};

void PrintTo(const LaterCopyCase& c, std::ostream* out) { *out << c.name; }

class LaterCopySlots : public ::testing::TestWithParam<LaterCopyCase> {};

// A later copy's symbols take their slots from copy 1's by where they
// stand, so a symbol that only one of the copies prints moves no other
// symbol to a slot not its own.
TEST_P(LaterCopySlots, EachSymbolKeepsItsSlot) {
  const LaterCopyCase& c = GetParam();
  Form form;
  apply_startup_defaults(form);
  form.set_text(SlotField::font, 2, c.font);
  form.set_text(SlotField::msg, 2, c.message);
  form.set_setting(Setting::copies, "3");
  const std::vector<SlotGrade> grades = grades_of_copy(form, c.copy);
  std::vector<int> slots;
  for (const SlotGrade& g : grades) slots.push_back(g.slot);
  EXPECT_EQ(slots, c.slots);
  // The start-up Code 39 reads the same in every copy.
  ASSERT_FALSE(grades.empty());
  EXPECT_EQ(grades.back().grade.decoded, std::optional<std::string>("12345678"));
}

const LaterCopyCase later_copy_cases[] = {
    {"both_symbols_in_every_copy", "code128", "98~", 2, {2, 11}},
    {"a_qr_symbol_and_the_code_39", "QR4", "K1", 1, {2, 11}},
    // 999999999999 prints; 1000000000000 has a wrong check digit and does not.
    {"the_later_copy_refuses_slot_2s_symbol", "EAN13", "999999999999~", 1, {11}},
    // The other way round: copy 1's check digit is wrong, copy 2's right.
    {"only_the_later_copy_prints_slot_2s_symbol", "EAN13", "4006381333930~", 1, {-1, 11}},
};

INSTANTIATE_TEST_SUITE_P(Copies, LaterCopySlots, ::testing::ValuesIn(later_copy_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvel::grade
