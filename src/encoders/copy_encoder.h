#pragma once
// One copy of the ticket: every encoded slot from 0 to 17 in order, each
// slot's code and graphic appended to the copy's print text, and where each
// slot's bytes lie in it. The paint pass builds its jobs copy by copy from
// here, and the ticket checks read the first copy's slot ranges to tell
// which slot made what.

#include <array>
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

// The first copy alone, closed by <p>, as a job of one ticket.
struct FirstCopy {
  std::string job;
  SlotRanges slot_ranges{};
};
FirstCopy encode_first_copy(const Form& form);

}  // namespace karvel
