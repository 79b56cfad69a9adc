#pragma once
// A symbol's grade as a barcode verifier would give it for the printed
// ticket: every parameter measured on the printer's dots, each graded
// 4.0 (A) to 0.0 (F), and the symbol's grade the lowest of them.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace karvel::grade {

struct GradeOptions {
  // Print growth, dots: every dark bar and module is this much wider (its
  // edges each move half of it outwards); negative for a head that prints
  // thin. See docs/GRADING.md.
  double growth = 0;
  int dots_per_inch = 203;
  // Also grade F, not printed, each symbol the ticket asks for that never
  // reached the dots (ticket_grades.h): for a report of grades alone. The
  // window beside the checks leaves them to the checks' own errors.
  bool unprinted = false;
};

struct Parameter {
  std::string name;   // "decode", "symbol contrast", "quiet zone left", ...
  double grade = 4;   // 4.0 .. 0.0
  double measure = 0; // in the unit `value` names
  std::string value;  // what was measured, for a person: "8 of 10 modules"
};

struct SymbolGrade {
  std::size_t offset = 0;  // of the command that drew it, in the print text
  std::string symbology;   // "EAN-13", "QR", ...
  bool two_dimensional = false;
  double module_dots = 0;  // nominal module (narrow element), dots
  double module_mm = 0;
  double growth = 0;       // dots, as graded
  std::vector<Parameter> parameters;
  double grade = 0;        // the lowest parameter grade
  std::size_t limiting = 0;  // the parameter that set it
  std::optional<std::string> decoded;  // what a reader took from the dots
  // False for a symbol the ticket asks for that never reached the dots (its
  // data refused, too long for it, wholly off the ticket, or a ticket too
  // large to draw): graded F, and it fails a check whatever grade passes.
  bool printed = true;

  char letter() const;
  const Parameter& limiting_parameter() const { return parameters.at(limiting); }
  // "quiet zone left 8 of 10 modules"; for a symbol without fault, its
  // symbology; for one not printed, "not printed: " and why.
  std::string summary() const;
};

// A symbol that was not printed, graded F: its one parameter "printed"
// holds the reason.
SymbolGrade not_printed(std::string symbology, std::size_t offset, std::string reason);

// Sets the grade and the limiting parameter from the parameters: the first
// of the lowest.
void settle(SymbolGrade& symbol);

}  // namespace karvel::grade
