#include "grade/grade_remedy.h"

#include <charconv>

#include "form/form.h"

namespace karvel::grade {
namespace {

constexpr int least_width = 1;
constexpr int greatest_width = 99;  // the field holds two digits

std::optional<int> width_of(const Form& form, int slot) {
  const std::string& text = form.slot(slot).width;
  int width = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return width;
}

Form detached(const Form& form) {
  Form copy = form;
  copy.on_change({});
  copy.on_repaint_request({});
  return copy;
}

// The form with nothing printed but the slot's own symbol: its candidates
// are graded on a ticket that costs a symbol's drawing, not the whole
// ticket's; the one that passes is then graded on the whole ticket.
Form alone(const Form& form, int slot) {
  Form copy = detached(form);
  for (int s = 0; s < Form::slot_count; ++s) {
    if (s == slot) continue;
    copy.set_text(SlotField::msg, s, "");
    copy.graphics.at(static_cast<std::size_t>(s)).clear();
  }
  return copy;
}

// The slot's grade on `form` graded with the slot's w at `width`.
std::optional<SlotGrade> graded_at(Form form, int slot, int width, const GradeOptions& options) {
  form.set_text(SlotField::width, slot, std::to_string(width));
  for (SlotGrade& g : grade_ticket(form, options)) {
    if (g.slot == slot) return std::move(g);
  }
  return std::nullopt;
}

bool passes(const std::optional<SlotGrade>& graded, char least) {
  return graded && graded->grade.printed && !graded->leaves_ticket && graded->grade.letter() <= least;
}

}  // namespace

GradeConcern concern_of(const SlotGrade& graded) {
  const char letter = graded.grade.letter();
  if (!graded.grade.printed || letter == 'F' || graded.leaves_ticket) return GradeConcern::error;
  if (letter == 'A' || letter == 'B') return GradeConcern::none;
  return GradeConcern::warning;
}

std::optional<WidthRemedy> width_remedy(const Form& form, int slot, char least, GradeOptions options, int reach,
                                        const SymbolGrade* on_ticket) {
  if (slot < 0 || slot >= Form::encoded_slot_count) return std::nullopt;
  const std::optional<int> from = width_of(form, slot);
  if (!from) return std::nullopt;
  const Form symbol_alone = alone(form, slot);
  const Form whole = detached(form);
  // Graded alone as on the ticket: the print around it takes no part in
  // its grade, and a candidate that passes alone is not graded again.
  bool undisturbed = false;
  if (on_ticket != nullptr) {
    const std::optional<SlotGrade> as_is = graded_at(symbol_alone, slot, *from, options);
    undisturbed = as_is && as_is->grade.grade == on_ticket->grade && !on_ticket->parameters.empty() &&
                  as_is->grade.limiting_parameter().name == on_ticket->limiting_parameter().name;
  }
  for (int step = 1; step <= reach; ++step) {
    for (const int width : {*from + step, *from - step}) {
      if (width < least_width || width > greatest_width) continue;
      const std::optional<SlotGrade> alone_grade = graded_at(symbol_alone, slot, width, options);
      if (!passes(alone_grade, least)) continue;
      if (undisturbed) return WidthRemedy{width, alone_grade->grade.letter()};
      // The print around it may still spoil it (a neighbour in its quiet zone).
      const std::optional<SlotGrade> whole_grade = graded_at(whole, slot, width, options);
      if (passes(whole_grade, least)) return WidthRemedy{width, whole_grade->grade.letter()};
    }
  }
  return std::nullopt;
}

std::string remedy_text(const WidthRemedy& remedy, int from) {
  return std::string(remedy.width > from ? "raise" : "lower") + " w to " + std::to_string(remedy.width) +
         " for grade " + std::string(1, remedy.reaches);
}

void add_remedies(const Form& form, std::vector<SlotGrade>& grades, char least, GradeOptions options) {
  for (SlotGrade& g : grades) {
    if (g.slot < 0 || !g.grade.printed || g.grade.letter() <= least) continue;
    const std::optional<WidthRemedy> remedy = width_remedy(form, g.slot, least, options, default_reach, &g.grade);
    if (remedy) g.remedy = remedy_text(*remedy, *width_of(form, g.slot));
  }
}

}  // namespace karvel::grade
