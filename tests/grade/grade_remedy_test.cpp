// What a grade asks of the designer: how much it matters, and the w that
// reaches the least grade that passes, found by grading again.

#include "grade/grade_remedy.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "render/job_renderer.h"

namespace karvel::grade {
namespace {

std::optional<SlotGrade> of_slot(const std::vector<SlotGrade>& grades, int slot) {
  const auto found = std::find_if(grades.begin(), grades.end(), [slot](const SlotGrade& g) { return g.slot == slot; });
  if (found == grades.end()) return std::nullopt;
  return *found;
}

Form start_up() {
  Form form;
  apply_startup_defaults(form);
  return form;
}

// The start-up Code 39 (slot 11, w 3) and the same symbol moved until its
// bars run past the ticket's bottom edge (it still scans) or its right edge
// (it no longer does).
TEST(GradeRemedy, EachSymbolsConcernAndRemedy) {
  struct Case {
    const char* name;
    int row, column;     // of slot 11; -1: 5 dots above the bottom edge
    const char* width;   // of slot 11
    char letter;         // its grade
    bool leaves;
    GradeConcern concern;
    const char* remedy;  // as the finding says it
  };
  const Case cases[] = {
      {"start-up: grade D scans", 444, 333, "3", 'D', false, GradeConcern::warning, "raise w to 5 for grade C"},
      {"w 5: grade C", 444, 333, "5", 'C', false, GradeConcern::warning, ""},
      {"bars past the bottom edge", -1, 333, "3", 'F', true, GradeConcern::error, ""},
      {"w 1: will not scan", 444, 333, "1", 'F', false, GradeConcern::error, "raise w to 5 for grade C"},
      {"bars past the right edge", 444, 1100, "3", 'F', true, GradeConcern::error, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = start_up();
    form.set_row(11, c.row < 0 ? render::geometry_of(form).page_height() - 5 : c.row);
    form.set_column(11, c.column);
    form.set_text(SlotField::width, 11, c.width);
    std::vector<SlotGrade> grades = grade_ticket(form);
    add_remedies(form, grades);
    const std::optional<SlotGrade> graded = of_slot(grades, 11);
    ASSERT_TRUE(graded.has_value());
    EXPECT_EQ(graded->grade.letter(), c.letter) << graded->grade.summary();
    EXPECT_EQ(graded->leaves_ticket, c.leaves);
    EXPECT_EQ(concern_of(*graded), c.concern);
    EXPECT_EQ(graded->remedy, c.remedy);
  }
}

// The remedy is the smallest change: one step short of it still falls short.
TEST(GradeRemedy, TheRemedyIsTheNearestWidthThatPasses) {
  Form form = start_up();
  const std::optional<WidthRemedy> remedy = width_remedy(form, 11);
  ASSERT_TRUE(remedy.has_value());
  EXPECT_EQ(remedy->width, 5);
  EXPECT_EQ(remedy->reaches, 'C');
  for (const char* width : {"4", "2", "1"}) {
    form.set_text(SlotField::width, 11, width);
    EXPECT_GT(of_slot(grade_ticket(form), 11)->grade.letter(), 'C') << width;
  }
  // Told how it grades on the ticket, the same answer.
  form.set_text(SlotField::width, 11, "3");
  const std::vector<SlotGrade> graded = grade_ticket(form);
  EXPECT_EQ(width_remedy(form, 11, 'C', {}, default_reach, &of_slot(graded, 11)->grade)->width, 5);
  // Out of reach: none offered. A w that is no number: none either.
  EXPECT_FALSE(width_remedy(form, 11, 'C', {}, 1).has_value());
  form.set_text(SlotField::width, 11, "x");
  EXPECT_FALSE(width_remedy(form, 11).has_value());
  // A slot without a symbol has none to mend.
  EXPECT_FALSE(width_remedy(start_up(), 0).has_value());
}

// From B up nothing; any grade that scans a warning; F, a symbol never
// printed, or bars past the edge an error.
TEST(GradeRemedy, ConcernByGrade) {
  struct Case {
    double grade;
    bool printed, leaves;
    GradeConcern concern;
  };
  const Case cases[] = {
      {4.0, true, false, GradeConcern::none},    {3.0, true, false, GradeConcern::none},
      {2.0, true, false, GradeConcern::warning}, {1.0, true, false, GradeConcern::warning},
      {0.0, true, false, GradeConcern::error},   {4.0, false, false, GradeConcern::error},
      {4.0, true, true, GradeConcern::error},    {1.0, true, true, GradeConcern::error},
  };
  for (const Case& c : cases) {
    SlotGrade g;
    g.grade.parameters.push_back({"decode", c.grade, 0, ""});
    settle(g.grade);
    g.grade.printed = c.printed;
    g.leaves_ticket = c.leaves;
    EXPECT_EQ(concern_of(g), c.concern) << c.grade << " " << c.printed << " " << c.leaves;
  }
  EXPECT_EQ(remedy_text({5, 'C'}, 3), "raise w to 5 for grade C");
  EXPECT_EQ(remedy_text({2, 'B'}, 4), "lower w to 2 for grade B");
}

}  // namespace
}  // namespace karvel::grade
