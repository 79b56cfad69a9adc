// A form's symbols graded slot by slot, on its first copy.

#include <gtest/gtest.h>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "grade/ticket_grades.h"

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

}  // namespace
}  // namespace karvel::grade
