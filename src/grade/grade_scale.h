#pragma once
// The verifier's grade scale: a numeric grade from 4.0 down to 0.0 and its
// letter, A to F, and the cut-offs that turn a measured value into a grade.

#include <array>
#include <string>

namespace karvel::grade {

// 'A' from 3.5, 'B' from 2.5, 'C' from 1.5, 'D' from 0.5, else 'F', so
// the mean of several scan lines' grades falls into the nearest letter.
char letter_of(double grade);

// The numeric grade a letter stands for: 'A' 4.0 ... 'F' 0.0; -1 for
// anything else.
double grade_of_letter(char letter);

// "3.0": one decimal.
std::string grade_text(double grade);

// The least values for A, B, C and D; below the last, F.
double grade_at_least(double value, const std::array<double, 4>& least);
// The greatest values for A, B, C and D; above the last, F.
double grade_at_most(double value, const std::array<double, 4>& most);

// A measure for a message: at most one decimal, no trailing ".0".
std::string number_text(double value);

}  // namespace karvel::grade
