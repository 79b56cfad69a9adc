/*
 * Builds the report of the `check` command. Without --grade it is the ticket's findings from
 * check::check_ticket; with --grade it is a grade for each symbol, taken once per merged record
 * under --data. CheckCommand::run builds the form, chooses one of the two paths and passes the
 * result to run_check or report_grades. Each of those writes the whole text to standard output
 * before it decides the exit status. Each report has a line form and a JSON form, and json_string
 * and json_number keep the JSON valid whatever the messages, decoded data or measures hold. CLI11
 * fills the option members while it parses, so run only reads them.
 */
#include "cli/check_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include <CLI/CLI.hpp>

#include <cmath>

#include "check/ticket_check.h"
#include "cli/commands.h"
#include "cli/form_options.h"
#include "cli/merge_commands.h"
#include "form/utf8.h"
#include "grade/grade_scale.h"
#include "grade/page_grades.h"

namespace karvel::cli {
namespace {

// Messages quote the form's texts, which may hold bytes that are not
// UTF-8; such a byte is written as the character of its value, so the
// output is always valid JSON.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  // pos is advanced by decode_next itself, so the loop moves one decoded character at a time, and
  // start marks where that character's bytes began.
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const std::uint32_t code = utf8::decode_next(text, pos);
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (code < 0x20 || code == 0x7F || (pos - start == 1 && code >= 0x80)) {
          // Large enough for a backslash, 'u', four hex digits and the terminating NUL.
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
          out += escaped;
        } else {
          out.append(text.substr(start, pos - start));
        }
    }
  }
  return out + "\"";
}

std::string where(const check::TicketFinding& f) {
  return f.slot < 0 ? std::string("ticket") : "slot " + std::to_string(f.slot);
}

std::string json_number(double value) {
  // JSON has no NaN or Infinity, so a measure that is not finite is written as null.
  if (!std::isfinite(value)) return "null";
  char text[32];
  // Gives four significant digits: 0.123456 is written 0.1235 and 1234567 is written 1.235e+06,
  // and both are valid JSON numbers.
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

Result<void> write_out(const std::string& text) {
  // The flush is checked as well, because a failure of buffered output may only show there. Either
  // failure becomes write_failed instead of a partial report with exit 0.
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    return Error{ErrorKind::write_failed, "cannot write to standard output"};
  }
  return {};
}

}  // namespace

std::string findings_as_lines(const std::vector<check::TicketFinding>& findings) {
  std::string out;
  for (const check::TicketFinding& f : findings) {
    std::string message = f.message;
    // One finding, one line, whatever a quoted text holds.
    std::replace_if(message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    out += where(f) + ": " + std::string(check::severity_name(f.severity())) + ": " + message + "\n";
  }
  return out;
}

std::string findings_as_json(const std::vector<check::TicketFinding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const check::TicketFinding& f = findings[i];
    // The first object takes no leading comma. An empty list gives "[]" followed by a newline, and
    // a non-empty list gives each object on its own indented line with the closing bracket on a
    // line of its own.
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"slot\": " + (f.slot < 0 ? std::string("null") : std::to_string(f.slot));
    out += ", \"severity\": " + json_string(check::severity_name(f.severity()));
    out += ", \"message\": " + json_string(f.message);
    out += ", \"code\": " + json_string(f.code()) + "}";
  }
  return out + (findings.empty() ? "]\n" : "\n]\n");
}

Result<int> run_check(const Form& form, bool json, const std::vector<stock::KeepClearArea>& keep_clear) {
  const std::vector<check::TicketFinding> findings = check::check_ticket(form, keep_clear);
  // The report is written in full before the exit status is chosen. A failed write returns the
  // Error, not 1 or 0.
  if (Result<void> written = write_out(json ? findings_as_json(findings) : findings_as_lines(findings)); !written) {
    return written.error();
  }
  return check::has_errors(findings) ? 1 : 0;
}

void add_grade_options(CLI::App& check, GradeCommandOptions& options) {
  CLI::Option* grade = check.add_flag(
      "--grade", options.grade,
      "Grade every barcode and QR symbol as a verifier would grade the print, at the printer's dots: a line per "
      "symbol with its grade (A to F, 4.0 to 0.0) and the parameter that limits it (exit 1 below --min-grade)");
  check.add_option("--growth", options.growth,
                   "Print growth in dots, a signed fraction: every bar and dark module printed this much wider "
                   "(default 0)")
      ->check([](const std::string& text) {
        // An empty argument is refused at parse time with this message; a returned empty string
        // means the text passes.
        return text.empty() ? std::string("--growth takes a number of dots, not an empty text") : std::string();
      })
      ->option_text("DOTS")
      ->needs(grade);
  check.add_option("--min-grade", options.min_grade, "The least grade that passes: A, B, C, D or F (default C)")
      ->option_text("G")
      ->needs(grade);
}

Result<grade::GradeOptions> checked_grade_options(const GradeCommandOptions& options, char& least) {
  // The value must be exactly one character, and grade_of_letter must not return a negative grade
  // for it.
  if (options.min_grade.size() != 1 || grade::grade_of_letter(options.min_grade[0]) < 0) {
    return Error{ErrorKind::bad_value, "--min-grade '" + options.min_grade + "' is not a grade: give A, B, C, D or F"};
  }
  // The character is mapped to its grade and back, so least holds the letter that letter_of gives
  // for that grade and not the character as typed.
  least = grade::letter_of(grade::grade_of_letter(options.min_grade[0]));
  // NaN and infinity are refused first, because std::abs of NaN would not compare greater than the
  // limit.
  if (!std::isfinite(options.growth) || std::abs(options.growth) > grade::largest_growth_dots) {
    return Error{ErrorKind::bad_value, "--growth takes dots from -" + grade::number_text(grade::largest_growth_dots) +
                                           " to " + grade::number_text(grade::largest_growth_dots)};
  }
  grade::GradeOptions out;
  out.growth = options.growth;
  out.unprinted = true;  // the grades are the whole report
  return out;
}

std::string grades_as_lines(const std::vector<RecordGrades>& records) {
  std::string out;
  for (const RecordGrades& r : records) {
    for (const grade::SlotGrade& s : r.grades) {
      // Record 0 means no --data, so a plain check carries no record prefix.
      if (r.record > 0) out += "record " + std::to_string(r.record) + ": ";
      out += s.slot < 0 ? std::string("ticket") : "slot " + std::to_string(s.slot);
      out += ": grade " + std::string(1, s.grade.letter()) + " (" + grade::grade_text(s.grade.grade) + "): ";
      std::string summary = s.grade.summary();
      std::replace_if(summary.begin(), summary.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
      out += summary + "\n";
    }
  }
  return out;
}

std::string grades_as_json(const std::vector<RecordGrades>& records) {
  std::string out = "[";
  // A single flag spans both loops, because a record may have no symbols. It decides the separator
  // and, at the end, whether anything was written at all.
  bool first = true;
  for (const RecordGrades& r : records) {
    for (const grade::SlotGrade& s : r.grades) {
      const grade::SymbolGrade& g = s.grade;
      out += first ? "\n  " : ",\n  ";
      first = false;
      out += "{";
      if (r.record > 0) out += "\"record\": " + std::to_string(r.record) + ", ";
      out += "\"slot\": " + (s.slot < 0 ? std::string("null") : std::to_string(s.slot));
      out += ", \"symbology\": " + json_string(g.symbology);
      out += ", \"grade\": " + grade::grade_text(g.grade);
      out += ", \"letter\": " + json_string(std::string(1, g.letter()));
      // Only a grade below 4.0 (A) names the parameter that limits it; a 4.0 symbol writes null.
      out += ", \"limiting\": " + (g.grade < 4 ? json_string(g.limiting_parameter().name) : std::string("null"));
      out += ", \"summary\": " + json_string(g.summary());
      out += ", \"module_dots\": " + json_number(g.module_dots);
      out += ", \"module_mm\": " + json_number(g.module_mm);
      out += ", \"growth\": " + json_number(g.growth);
      out += ", \"decoded\": " + (g.decoded ? json_string(*g.decoded) : std::string("null"));
      out += ", \"parameters\": [";
      for (std::size_t i = 0; i < g.parameters.size(); ++i) {
        const grade::Parameter& p = g.parameters[i];
        out += i == 0 ? "" : ", ";
        out += "{\"name\": " + json_string(p.name) + ", \"grade\": " + grade::grade_text(p.grade) +
               ", \"letter\": " + json_string(std::string(1, grade::letter_of(p.grade))) +
               ", \"measure\": " + json_number(p.measure) + ", \"value\": " + json_string(p.value) + "}";
      }
      out += "]}";
    }
  }
  return out + (first ? "]\n" : "\n]\n");
}

Result<int> report_grades(const std::vector<RecordGrades>& records, bool json, char least) {
  if (Result<void> written = write_out(json ? grades_as_json(records) : grades_as_lines(records)); !written) {
    return written.error();
  }
  // Symbols are compared by the grade of their letter, not by their raw grade, so a symbol passes
  // when its letter's grade is at least that of least.
  const double passing = grade::grade_of_letter(least);
  for (const RecordGrades& r : records) {
    for (const grade::SlotGrade& s : r.grades) {
      // The first failing symbol, whether it was not printed or is graded below least, decides the
      // status; the grades are already written by then.
      if (!s.grade.printed || grade::grade_of_letter(s.grade.letter()) < passing) return 1;
    }
  }
  return 0;
}


namespace {

// `karvel check`: the findings, or with --grade every symbol's grade, a
// record at a time with --data.
class CheckCommand final : public Command {
 public:
  explicit CheckCommand(CLI::App& check) {
    check.add_flag("--json", json_, "Print the findings as a JSON array of {slot, severity, message, code}");
    add_grade_options(check, grade_options_);
    add_form_options(check, form_options_);
    add_data_options(check, data_options_);
  }

  Result<int> run() override {
    Result<Form> built = build_form(form_options_);
    if (!built) return built.error();
    Form& form = *built;
    if (!grade_options_.grade) {
      // --data only makes sense per graded record, so without --grade it is refused rather than
      // ignored.
      if (!data_options_.file.empty()) {
        return Error{ErrorKind::bad_value, "'check --data' grades each record: give --grade too"};
      }
      Result<std::vector<stock::KeepClearArea>> areas = keep_clear_areas(form_options_);
      if (!areas) return areas.error();
      return run_check(form, json_, *areas);
    }
    // Replaced by checked_grade_options from --min-grade, whose default is "C".
    char least = 'C';
    const Result<grade::GradeOptions> options = checked_grade_options(grade_options_, least);
    if (!options) return options.error();
    std::vector<RecordGrades> records;
    if (data_options_.file.empty()) {
      // Without --data there is a single entry, numbered 0, which the report writers print without
      // a record prefix.
      records.push_back({0, grade::grade_ticket(form, *options)});
    } else {
      const Result<RecordRange> range = check_data_options(data_options_);
      if (!range) return range.error();
      // Appends one entry per record that for_each_record visits, tagged with that record's
      // number, grading the form captured by reference.
      const auto grade_record = [&](const MergedRecord& record) {
        records.push_back({record.number, grade::grade_ticket(form, *options)});
      };
      Result<void> merged = for_each_record(form, form_options_, data_options_, *range, grade_record);
      if (!merged) return merged.error();
    }
    return report_grades(records, json_, least);
  }

 private:
  bool json_ = false;
  GradeCommandOptions grade_options_;
  FormOptions form_options_;
  DataOptions data_options_;
};

}  // namespace

std::unique_ptr<Command> make_check_command(CLI::App& subcommand) {
  return std::make_unique<CheckCommand>(subcommand);
}

}  // namespace karvel::cli
