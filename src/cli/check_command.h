#pragma once
// `karvel check`: the ticket's findings, one line each or as JSON.

#include <string>
#include <vector>

#include "check/ticket_finding.h"
#include "error/result.h"
#include "grade/ticket_grades.h"
#include "stock/stock.h"

namespace CLI {
class App;
}

namespace karvel {
class Form;
}

namespace karvel::cli {

// "slot 3: error: EAN-13 check digit should be 8, message ends in 7", one
// finding a line.
std::string findings_as_lines(const std::vector<check::TicketFinding>& findings);

// An array of objects {"slot", "severity", "message", "code"}; a finding
// about the whole ticket has "slot": null.
std::string findings_as_json(const std::vector<check::TicketFinding>& findings);

// Writes the findings to standard output; returns 0 without errors (warnings
// alone pass), 1 with errors, or the Error of standard output.
Result<int> run_check(const Form& form, bool json, const std::vector<stock::KeepClearArea>& keep_clear = {});

// `check --grade [--growth DOTS] [--min-grade G]`: every symbol graded at
// the printer's dots instead of the findings.
struct GradeCommandOptions {
  bool grade = false;
  double growth = 0;     // dots
  std::string min_grade = "C";
};

void add_grade_options(CLI::App& check, GradeCommandOptions& options);

// The growth and least grade as given, or an Error.
Result<grade::GradeOptions> checked_grade_options(const GradeCommandOptions& options, char& least);

// A record's grades, for --data; record 0 for a form without data.
struct RecordGrades {
  std::size_t record = 0;
  std::vector<grade::SlotGrade> grades;
};

// "slot 11: grade B (3.0): quiet zone left 8 of 10 modules", a symbol a
// line, each led by "record N: " with --data.
std::string grades_as_lines(const std::vector<RecordGrades>& records);

// An array of objects {"slot", "symbology", "grade", "letter", "limiting",
// "summary", "module_dots", "module_mm", "growth", "decoded", "parameters":
// [{"name", "grade", "letter", "measure", "value"}]}, with "record" under
// --data.
std::string grades_as_json(const std::vector<RecordGrades>& records);

// Writes the grades; returns 1 when a symbol grades below `least` or was
// not printed at all.
Result<int> report_grades(const std::vector<RecordGrades>& records, bool json, char least);

}  // namespace karvel::cli
