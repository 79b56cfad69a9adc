#pragma once
// Copies and serial numbers read back from a run of tickets: the tickets
// after the imported one that differ from it only in numbers advancing
// evenly become copies, each such number a message with its increment.

#include <optional>
#include <string>
#include <vector>

#include "import/import_result.h"
#include "import/ticket_mapper.h"

namespace karvel::import {

// An increment field holds at most three digits and a sign.
inline constexpr long long largest_increment = 999;

class SerialInference {
 public:
  explicit SerialInference(const TicketLayout& first);

  // Takes the next ticket into the run, or says why it is no copy and
  // leaves the run as it was.
  std::optional<std::string> add(const TicketLayout& next);

  int copies() const { return copies_; }
  // Each slot whose number advances, with its increment.
  std::vector<InferredSerial> serials() const;

 private:
  struct Number {
    std::string first;    // the message of the first ticket
    std::string current;  // the message the next ticket counts on from
    std::optional<long long> step;  // decided by the second ticket; 0 for a constant
  };
  std::vector<ImportedSlot> layout_;  // the first ticket's slots, data aside
  std::vector<Number> numbers_;
  int copies_ = 1;
};

}  // namespace karvel::import
