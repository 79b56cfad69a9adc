/*
 * Derives a graded symbol's overall grade and summary text. settle takes the lowest parameter
 * grade, keeping the first of equals. not_printed builds an F symbol with one parameter holding
 * the reason. summary chooses its text from the printed flag and the limiting parameter.
 */
#include "grade/symbol_grade.h"

#include "grade/grade_scale.h"

namespace karvel::grade {

char SymbolGrade::letter() const { return letter_of(grade); }

std::string SymbolGrade::summary() const {
  // An unprinted symbol leads with its reason.
  if (!printed && !parameters.empty()) return "not printed: " + limiting_parameter().value;
  // With no fault, or no parameters, the symbology's name stands alone; this check also keeps
  // limiting_parameter from being called on an empty list.
  if (parameters.empty() || grade >= 4) return symbology;
  const Parameter& p = limiting_parameter();
  return p.name + " " + p.value;
}

void settle(SymbolGrade& symbol) {
  // Starting at 4 with a strict comparison keeps the earliest of equal grades, and an empty list
  // leaves grade 4 with limiting 0.
  symbol.grade = 4;
  symbol.limiting = 0;
  for (std::size_t i = 0; i < symbol.parameters.size(); ++i) {
    if (symbol.parameters[i].grade < symbol.grade) {
      symbol.grade = symbol.parameters[i].grade;
      symbol.limiting = i;
    }
  }
}

SymbolGrade not_printed(std::string symbology, std::size_t offset, std::string reason) {
  SymbolGrade out;
  out.offset = offset;
  // Only the exact name "QR" is marked two-dimensional.
  out.two_dimensional = symbology == "QR";
  out.symbology = std::move(symbology);
  out.printed = false;
  // Grade 0 and measure 0, with the reason as its value.
  out.parameters.push_back({"printed", 0, 0, std::move(reason)});
  settle(out);
  return out;
}

}  // namespace karvel::grade
