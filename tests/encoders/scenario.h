#pragma once
// A table row for encoder tests: slots written into a blank form from slot 0
// on, and the code each of them must produce in the first copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slot_harness.h"

namespace karvel::testing {

struct Scenario {
  const char* name;
  std::vector<SlotSpec> slots;
  std::vector<std::string> codes;
};

// Checks the copy text of every listed slot, and that the ticket code shows
// the same pieces (true for every class but graphics).
inline void check_scenarios(const std::vector<Scenario>& scenarios) {
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    Form form = form_with(s.slots);
    EncodedPass pass = encode_copy_by_copy(form);
    for (std::size_t i = 0; i < s.codes.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(pass.copies[0][i].copy_text, s.codes[i]);
      EXPECT_EQ(pass.copies[0][i].ticket_code, s.codes[i]);
    }
  }
}

}  // namespace karvel::testing
