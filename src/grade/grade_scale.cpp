/*
 * Converts numeric grades, 4.0 to 0.0, to letters and back, turns a measured value into a grade by
 * four cut-offs, and writes grades and measures as short text.
 */
#include "grade/grade_scale.h"

#include <cmath>
#include <cstdio>

namespace karvel::grade {

char letter_of(double grade) {
  if (grade >= 3.5) return 'A';
  if (grade >= 2.5) return 'B';
  if (grade >= 1.5) return 'C';
  if (grade >= 0.5) return 'D';
  return 'F';
}

double grade_of_letter(char letter) {
  switch (letter) {
    case 'A': case 'a': return 4;
    case 'B': case 'b': return 3;
    case 'C': case 'c': return 2;
    case 'D': case 'd': return 1;
    case 'F': case 'f': return 0;
    default: return -1;
  }
}

std::string grade_text(double grade) {
  char text[16];
  // Truncates to a tenth rather than rounding, so 2.96 shows "2.9"; the 1e-9 keeps a value a hair
  // under a tenth from dropping to the tenth below.
  std::snprintf(text, sizeof text, "%.1f", std::floor(grade * 10 + 1e-9) / 10);
  return text;
}

double grade_at_least(double value, const std::array<double, 4>& least) {
  for (std::size_t i = 0; i < least.size(); ++i) {
    // The first cut-off met decides: {0.70, 0.55, 0.40, 0.20} grades 0.45 at i = 2, giving 2.0.
    if (value >= least[i]) return 4.0 - static_cast<double>(i);
  }
  return 0;
}

double grade_at_most(double value, const std::array<double, 4>& most) {
  for (std::size_t i = 0; i < most.size(); ++i) {
    if (value <= most[i]) return 4.0 - static_cast<double>(i);
  }
  return 0;
}

std::string number_text(double value) {
  if (!std::isfinite(value)) return "0";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  std::string out = text;
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  if (out == "-0") out = "0";
  return out;
}

}  // namespace karvel::grade
