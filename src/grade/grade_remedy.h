#pragma once
// What a symbol's grade asks of the designer: how much it matters, and for
// a symbol below the least grade that passes, the smallest change of its
// slot's `width` (w, the narrow module in dots) that reaches that grade,
// found by grading the ticket again with each candidate.

#include <optional>
#include <string>
#include <vector>

#include "grade/ticket_grades.h"

namespace karvel {
class Form;
}

namespace karvel::grade {

// The grade that passes unless a check asks for another.
inline constexpr char least_passing_grade = 'C';

enum class GradeConcern { none, warning, error };

// None from B up. An error only where the symbol will not scan (F, or it
// was never printed) or its bars leave the ticket; any other grade is a
// warning, one below the least grade included.
GradeConcern concern_of(const SlotGrade& graded);

struct WidthRemedy {
  int width = 0;     // the w that reaches `reaches`
  char reaches = 0;  // the grade the symbol then gets
};

inline constexpr int default_reach = 6;

// The w nearest the slot's own (1 either way first, raising before
// lowering, at most `reach` away, never below 1 nor above 99) at which the
// slot's symbol is printed on the ticket at `least` or better; none when no
// such w lies within reach or the slot's w is no number.
//
// Each candidate is graded on the symbol alone, which costs its drawing
// only, and one that passes on the whole ticket, which costs the ticket's.
// Given the symbol's grade on the ticket as it is (`on_ticket`), when the
// symbol alone grades the same, limited by the same parameter, the print
// around it plays no part and the candidate that passes alone is taken
// without the whole ticket graded again (a wider symbol could still reach
// a neighbour: the grade after the change then says so).
std::optional<WidthRemedy> width_remedy(const Form& form, int slot, char least = least_passing_grade,
                                        GradeOptions options = {}, int reach = default_reach,
                                        const SymbolGrade* on_ticket = nullptr);

// "raise w to 5 for grade C", "lower w to 2 for grade C".
std::string remedy_text(const WidthRemedy& remedy, int from);

// Each slot's grade below `least` given its remedy (SlotGrade::remedy),
// where one lies within reach, its grade on the ticket given as `on_ticket`.
void add_remedies(const Form& form, std::vector<SlotGrade>& grades, char least = least_passing_grade,
                  GradeOptions options = {});

}  // namespace karvel::grade
