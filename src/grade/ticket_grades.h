#pragma once
// The symbols of a form's first copy graded slot by slot: the copy is
// rendered and drawn as the printer prints it, and the byte range each
// slot's code takes in the print text names the slot of each symbol.

#include <string_view>
#include <vector>

#include "encoders/copy_encoder.h"
#include "grade/symbol_grade.h"

namespace karvel::grade {

struct SlotGrade {
  int slot = -1;  // -1: not from any slot's code
  SymbolGrade grade;
};

// The form's resolution is taken into `options`; the first copy is
// encoded here.
std::vector<SlotGrade> grade_ticket(const Form& form, GradeOptions options = {});

// The same with the first copy a paint pass already made.
std::vector<SlotGrade> grade_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                    GradeOptions options = {});

}  // namespace karvel::grade
