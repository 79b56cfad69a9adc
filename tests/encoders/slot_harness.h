#pragma once
// Runs the slot encoder the plain way, copy after copy and slot after slot,
// keeping each slot's pieces apart. Tests read single slots from it, and
// it is the reference the paint pass's shortcuts must match.

#include <string>
#include <vector>

#include "form/display_list.h"
#include "form/form.h"
#include "test_form.h"

namespace karvel::testing {

struct SlotPieces {
  std::string copy_text;    // what the slot added to the copy (and so to the print text)
  std::string ticket_code;  // what it added to the ticket code
};

struct EncodedPass {
  std::vector<std::vector<SlotPieces>> copies;  // [copy][slot 0 to 17]
  std::string ticket_code;
  std::string print_info;
  DisplayList preview;  // the first copy's items, without the outline
};

EncodedPass encode_copy_by_copy(Form& form);

// The pieces of one slot in one copy.
std::string slot_code(Form& form, int slot, int copy = 0);

// A blank form with `slots` written into slots 0, 1, 2 and so on.
Form form_with(const std::vector<SlotSpec>& slots);

// The copy texts of slots 0 to count - 1 in copy `copy`.
std::vector<std::string> leading_codes(Form& form, std::size_t count, int copy = 0);

// The preview item showing `text`, or nullptr.
const PreviewText* find_text(const DisplayList& preview, std::string_view text);

}  // namespace karvel::testing
