#pragma once
// One copy of the ticket: every encoded slot from 0 to 17 in order, each
// slot's code and graphic appended to the copy's print text, and where each
// slot's bytes lie in it. The paint pass builds its jobs copy by copy from
// here, and the ticket checks read the first copy's slot ranges to tell
// which slot made what.

#include <array>
#include <cstdint>
#include <utility>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/carried_state.h"
#include "encoders/copy_piece.h"
#include "encoders/pass_settings.h"
#include "encoders/slot_output.h"
#include "form/display_list.h"
#include "form/field_write.h"
#include "form/form.h"

namespace karvel {

// Bytes [begin, end) of a copy's print text.
struct ByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool operator==(const ByteRange&) const = default;
};

using SlotRanges = std::array<ByteRange, Form::encoded_slot_count>;

// The message each slot starts a copy from: the field's on the first copy,
// the one an increment left after it.
using CopyMessages = std::array<std::string, Form::encoded_slot_count>;
CopyMessages field_messages(const Form& form);

// What one copy produced. The pass reuses one for every copy, so clear()
// keeps the memory.
struct EncodedCopy {
  // The print text without its closing <p>: closed pieces, then `tail`. A
  // graphic is borrowed from the form, never copied.
  std::vector<CopyPiece> pieces;
  std::string tail;
  std::size_t size = 0;     // bytes of the print text so far
  std::string ticket_code;  // the slots' code but for graphic slots
  SlotRanges slot_ranges{};  // each slot's bytes in the print text
  SlotRanges code_ranges{};  // and in the ticket code
  DisplayList preview;      // empty unless the copy is drawn
  std::vector<FieldWrite> writes;  // field writes the slots ask for, in order
  SlotOutput slot_scratch;  // one slot's output, kept for its memory

  void append(std::string_view text);
  void borrow(std::string_view bytes);
  void close_tail();  // `tail` becomes a piece of its own
  void clear();
  std::string text() const;  // the print text joined
};

// Encodes copy `copy_index` of `form` into `out` (cleared first). `messages`
// moves on to the next copy's; `carry` goes on to the next copy (the caller
// resets its per-copy state). Only a `drawing` copy fills the preview.
void encode_copy(const Form& form, const PassSettings& settings, int copy_index, bool drawing,
                 CopyMessages& messages, CarriedState& carry, EncodedCopy& out);

// The messages copy `copy_index` starts from, from the index alone (see
// copy_message): what `messages` holds after encode_copy of every copy
// before it.
CopyMessages copy_messages(const Form& form, int copy_index);

// Any copy of a form from its index alone: the one way copies are made,
// whether a job writes them all in order or one is shown, rendered or
// graded by itself.
//
// A copy's messages follow from its index (copy_messages). The encoder
// state it starts from is what the copies before it leave carried over
// (the text font, the scale-down and the text size that a later slot
// without its own repeats, the surface's colour, transparency and pen
// size, and the text rotation). A copy changes that state the same way
// whatever its number, since only its printed data depends on the number
// and the data never reaches the carried state; so the states copies
// start from repeat as soon as one repeats, which in practice is copy 2
// starting as copy 3 does. The maker walks the first copies once, for
// their state alone, until the states repeat, and from then on knows the
// state any copy starts from without encoding the copies before it.
class CopyMaker {
 public:
  // `form` must outlive the maker unchanged.
  explicit CopyMaker(const Form& form);

  const PassSettings& settings() const { return settings_; }
  // The state copy `copy_index` starts from, its per-copy state reset.
  const CarriedState& start_state(int copy_index);
  // Copy `copy_index` into `out`, as the job of all copies holds it but
  // without its closing <p>. `carry_out`, when given, receives the state
  // the copy leaves (before its per-copy reset).
  void encode(int copy_index, bool drawing, EncodedCopy& out, CarriedState* carry_out = nullptr);
  // Where copy `copy_index` starts in the job: the bytes of the copies
  // before it, each closed by <p>. Copies whose numbers have as many
  // digits and the same sign as their neighbours' are as long as they
  // are, so only the copies where a number gains or loses a digit or its
  // sign are made, found by halving.
  std::uint64_t job_offset(int copy_index);
  // Copies walked so far to learn the carried state.
  int walked_copies() const { return static_cast<int>(starts_.size()) - 1; }

 private:
  void learn(CarriedState left);  // the state the last walked copy left
  std::size_t copy_size(int copy_index);  // with its <p>
  // Each varying slot's number at the copy: its sign and digits.
  std::vector<std::pair<bool, std::size_t>> number_shapes(int copy_index) const;
  std::uint64_t bytes_of(int from, int to);  // copies [from, to), from ≥ 1

  const Form& form_;
  PassSettings settings_;
  std::vector<CarriedState> starts_;  // the state copy i starts from, until they repeat
  std::size_t cycle_start_ = 0;       // starts_[cycle_start_ + n] repeats every cycle_length_
  std::size_t cycle_length_ = 0;      // 0 until the repetition is seen
  EncodedCopy scratch_;
};

// The first copy alone, closed by <p>, as a job of one ticket.
struct FirstCopy {
  std::string job;
  SlotRanges slot_ranges{};
};
FirstCopy encode_first_copy(const Form& form);

}  // namespace karvel
