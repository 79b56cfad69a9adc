// The ticket ranges an operator types for `karvel run resolve`, and the
// tickets of a run cut from any print text: a range read is written back
// as it reads, joined ranges are sorted and apart, and the printer state
// before any ticket is the one its tickets before leave, however the text
// was cut.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "run/ranges.h"
#include "run/tickets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel::run;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\n');
  const std::string_view ranges = input.substr(0, cut);
  if (auto parsed = parse_ranges(ranges)) {
    for (const TicketRange& r : *parsed) FUZZ_CHECK(r.first >= 1 && r.first <= r.last);
    auto again = parse_ranges(ranges_text(*parsed));
    FUZZ_CHECK(again && *again == *parsed);
    const auto j = joined(*parsed);
    for (std::size_t i = 1; i < j.size(); ++i) FUZZ_CHECK(j[i - 1].last + 1 < j[i].first);
  }
  if (cut == std::string_view::npos) return 0;
  const std::string_view text = input.substr(cut + 1);
  MadeTickets tickets;
  tickets.add_text(text);
  LastingState walked;
  std::string joined_tickets;
  for (std::uint64_t n = 1; n <= tickets.count(); ++n) {
    FUZZ_CHECK(tickets.state_before(n) == walked);
    std::string ticket;
    tickets.append_ticket(n, ticket);
    FUZZ_CHECK(ticket.size() >= 3 && ticket.substr(ticket.size() - 3) == "<p>");
    walked.absorb(ticket);
    joined_tickets += ticket;
  }
  // The tickets are the text up to its last "<p>".
  FUZZ_CHECK(text.substr(0, joined_tickets.size()) == joined_tickets);
  if (tickets.count() > 0) {
    const BlockJob job = block_job(tickets, 1, tickets.count());
    FUZZ_CHECK(job.starts.size() == tickets.count() + 1 && job.starts.back() == job.bytes.size());
    FUZZ_CHECK(first_untouched(job, 1, 0) == 1 && first_untouched(job, 1, job.bytes.size()) == tickets.count() + 1);
  }
  return 0;
}
