#pragma once
// The paint pass: from the form, the ticket code (what `hcode` shows), the
// print text (`print_info`, what PRINT sends), the colour of the printer
// address and the preview. It runs on every repaint, so it rebuilds
// everything from scratch and keeps nothing between runs.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/copy_encoder.h"
#include "encoders/copy_piece.h"
#include "form/copies.h"
#include "form/display_list.h"
#include "form/field_write.h"
#include "form/form.h"
#include "pass/address_colour.h"
#include "pass/socket_state.h"

namespace karvel {

// The largest print text a pass builds (1 GiB): many copies of a large
// graphic must not exhaust memory and take the operator's work with them.
inline constexpr std::size_t max_print_bytes = std::size_t{1} << 30;

struct PaintResult {
  std::string ticket_code;
  std::string print_info;
  Rgb ip_colour = colour_disconnected;
  DisplayList preview;  // the first copy's items, then the ticket outline
  bool drawn = false;   // false when `update` stopped the pass
  // Copies the pass did not make because the print text would have grown
  // past max_print_bytes; such a job must not be sent as if it were whole.
  int copies_left_out = 0;
  // The field writes the slots ask for (a scalable font's empty height
  // becomes "1"), in order. The pass never changes the form: its caller
  // applies them with apply_writes, after the pass, as edits of its own.
  std::vector<FieldWrite> writes;
  // Where each slot's bytes lie in the first copy of the print text (the
  // start of `print_info`, or of the first run), and that copy's length
  // with its <p>; 0 when the pass made no copy. The checks read it.
  SlotRanges first_copy_slots{};
  std::size_t first_copy_size = 0;
};

PaintResult paint_pass(const Form& form, const SocketState& socket = {});

// The pass's field writes, through the form's setters, so the window hears
// of them as of any edit.
void apply_writes(Form& form, const std::vector<FieldWrite>& writes);

// The same pass written into `result`, whose texts and preview are cleared
// but keep their memory: a window that repaints often hands back its last
// result so that a long print text is not allocated afresh every time.
// `print_limit` is max_print_bytes unless a caller wants a smaller job.
void paint_pass_into(const Form& form, const SocketState& socket, PaintResult& result,
                     std::size_t print_limit = max_print_bytes);

// The pass a window runs on every keystroke, whose cost does not grow with
// the copies: the same result as paint_pass_into but that `print_info` and
// `ticket_code` hold the first copy alone (its print text closed by <p>).
// `copies_left_out` is the whole job's, so the job has
// copy_count - copies_left_out copies; any of them is made by itself with
// a CopyMaker, the whole code read with JobCode, the whole print text
// built with paint_pass when it is sent.
void paint_first_copy_into(const Form& form, const SocketState& socket, PaintResult& result,
                           std::size_t print_limit = max_print_bytes);

// The ticket code of every copy of a job back to back, made copy by copy
// as it is read: what paint_pass's `ticket_code` holds, read a copy at a
// time. `form` must outlive the reader unchanged.
class JobCode {
 public:
  JobCode(const Form& form, int copies);
  // Appends the next copy's code to `out`; false once every copy was read.
  bool next(std::string& out);
  bool at_end() const { return next_ >= copies_; }

 private:
  CopyMaker maker_;
  EncodedCopy copy_;
  int copies_ = 0;
  int next_ = 0;
};

// Copy `copy_index` (from 0) as a job the printer can be shown by itself:
// the copy, after the copies whose printer state it inherits. Copies from
// the second on differ only in their numbers, which set no printer state,
// so the first copy, the second and the one just before stand for all the
// copies before; none of the others is made.
struct CopyJob {
  std::string bytes;
  std::size_t ticket = 0;       // the copy's place among the tickets of `bytes`
  std::size_t start = 0;        // where it starts in `bytes`
  std::uint64_t job_offset = 0; // and in the whole job
};
CopyJob copy_job(const Form& form, int copy_index);

// Copies of the print text that are alike, held once with how often they
// repeat.
struct CopyRun {
  std::vector<CopyPiece> pieces;  // one copy, closed by <p>
  std::size_t times = 0;

  std::size_t copy_size() const;
  std::string copy_text() const;  // the pieces joined
};

// The print text of a pass as runs of copies, for a job that is written or
// sent as it is read instead of being held whole: identical copies take
// the memory of one, and graphic bytes are not copied at all. The runs
// borrow the graphics from the form, which must outlive them unchanged.
// `pass.print_info` stays empty, and `pass.ticket_code` holds the code of
// the copies made one by one, not of the repeated ones.
struct PrintRuns {
  PaintResult pass;
  std::vector<CopyRun> runs;

  std::uint64_t size() const;  // bytes of the whole print text
};

PrintRuns paint_print_runs(const Form& form, const SocketState& socket = {}, std::size_t print_limit = max_print_bytes);

}  // namespace karvel
