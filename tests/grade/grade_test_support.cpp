/*
 * Renders a job with "<p>" appended, keeps only its first page and rasterises it, so grading sees
 * the same page and dots the printer would get. grades_of then grades that page at a chosen growth
 * through grade_page, and its text overload simply prints first. describe and parameter exist for
 * failure messages: one line per grade, and a lookup that fails the test rather than throwing.
 */
#include "grade_test_support.h"

#include <gtest/gtest.h>

#include "grade/grade_scale.h"
#include "grade/page_grades.h"
#include "render/job_renderer.h"

namespace karvel::grade::testing {

Printed print(const std::string& job) {
  render::RenderResult rendered = render::render_job(job + "<p>");
  Printed out;
  // A job that yields no page returns an empty Printed with no symbols, so callers asserting one
  // symbol fail there.
  if (rendered.pages.empty()) return out;
  out.page = std::move(rendered.pages.front());
  out.raster = raster::rasterise(out.page);
  return out;
}

std::vector<SymbolGrade> grades_of(const Printed& printed, double growth) {
  GradeOptions options;
  options.growth = growth;
  return grade_page(printed.page, printed.raster, options);
}

std::vector<SymbolGrade> grades_of(const std::string& job, double growth) { return grades_of(print(job), growth); }

std::string describe(const SymbolGrade& grade) {
  std::string out = std::string(1, grade.letter()) + " (" + grade_text(grade.grade) + ") " + grade.summary() + " [";
  for (const Parameter& p : grade.parameters) out += p.name + " " + grade_text(p.grade) + " " + p.value + "; ";
  return out + "]";
}

const Parameter& parameter(const SymbolGrade& grade, const std::string& name) {
  for (const Parameter& p : grade.parameters) {
    if (p.name == name) return p;
  }
  ADD_FAILURE() << "no parameter " << name << " in " << describe(grade);
  // A static default keeps the returned reference valid after the failure is recorded, so the test
  // can go on.
  static const Parameter none;
  return none;
}

}  // namespace karvel::grade::testing
