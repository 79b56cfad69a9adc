#pragma once
// How a job moves incremented messages on once it has really been handed to
// the printer, so the next job continues the run without printing a number
// twice ("500", inc "5", three copies print 500, 505, 510 → the field reads
// "515"; one copy prints 500 → the field reads "505").

#include <string>
#include <vector>

namespace karvel {

class Form;

// One incremented message moved on by a job: the field read `from` when the
// job was built (its first copy printed it), the job's last copy printed
// `last`, and the field reads `to` (one increment past `last`) once the job
// was handed over.
struct MessageAdvance {
  int slot = 0;
  std::string from;
  std::string to;
  std::string last;
};
using IncrementAdvance = std::vector<MessageAdvance>;

// What a job built from the form as it is now moves on once it is handed
// over. Computed with the job, so a later edit of `copies` or `inc` cannot
// change it.
IncrementAdvance increment_advance(const Form& form);

// Applies a job's advance. A message the operator changed since the job was
// built keeps the operator's text. Each message is written with `skip` at 1,
// so its rule asks for no repaint; one repaint is requested at the end when
// a message moved.
void apply_advance(Form& form, const IncrementAdvance& advance);

// increment_advance and apply_advance at once, for a job of the form as it is.
void advance_increments(Form& form);

}  // namespace karvel
