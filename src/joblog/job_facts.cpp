#include "joblog/job_facts.h"

namespace karvel::joblog {

std::vector<SerialRange> serial_ranges(const IncrementAdvance& advance) {
  std::vector<SerialRange> ranges;
  ranges.reserve(advance.size());
  for (const MessageAdvance& message : advance) ranges.push_back({message.slot, message.from, message.to});
  return ranges;
}

}  // namespace karvel::joblog
