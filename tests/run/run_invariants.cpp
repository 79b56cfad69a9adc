/*
 * Cross-checks a run's ledger rows against the serials each loopback printer recorded, returning
 * up to 20 readable faults and an empty list when they agree. It first gives each ticket number at
 * most one non-void row, then counts how often and by which printer each number was received. Each
 * number is then judged by its row's state: printed means received exactly once by that row's
 * printer, in doubt or on its way at most once and only by that printer, not sent never received.
 */
#include "run_invariants.h"

#include <map>

namespace karvel::test {

std::vector<std::string> run_faults(const std::vector<run::BlockRow>& rows, std::uint64_t tickets,
                                    const std::vector<std::vector<std::uint64_t>>& received) {
  std::vector<std::string> faults;
  // Capped at 20 so a broad mismatch stays readable.
  auto fault = [&faults](std::string line) {
    if (faults.size() < 20) faults.push_back(std::move(line));
  };
  // Each number's row, void rows aside (their reprint has a row of its own).
  std::vector<const run::BlockRow*> row_of(tickets + 1, nullptr);
  for (const run::BlockRow& row : rows) {
    if (row.state == run::TicketState::void_ticket) continue;
    for (std::uint64_t n = row.range.first; n <= row.range.last; ++n) {
      // Checked before indexing row_of, so a bad range cannot write past the vector; the rest of
      // that row is skipped.
      if (n < 1 || n > tickets) {
        fault("row " + std::to_string(row.id) + " holds ticket " + std::to_string(n) + " past the run");
        break;
      }
      if (row_of[n] != nullptr) fault("ticket " + std::to_string(n) + " is in two rows");
      row_of[n] = &row;
    }
  }
  std::vector<int> count(tickets + 1, 0);
  // The last printer to receive each number, -1 when none did.
  std::vector<int> by(tickets + 1, -1);
  for (std::size_t p = 0; p < received.size(); ++p) {
    for (std::uint64_t serial : received[p]) {
      if (serial < 1 || serial > tickets) {
        fault("printer " + std::to_string(p) + " received ticket " + std::to_string(serial) + ", not of the run");
        continue;
      }
      ++count[serial];
      by[serial] = static_cast<int>(p);
    }
  }
  for (std::uint64_t n = 1; n <= tickets; ++n) {
    const std::string ticket = "ticket " + std::to_string(n);
    const run::BlockRow* row = row_of[n];
    if (row == nullptr) {
      fault(ticket + " is in no row");
      continue;
    }
    const std::string said = " (ledger: " + std::string(run::state_words(row->state)) + ", printer " +
                             std::to_string(row->printer) + "; received " + std::to_string(count[n]) +
                             " times, last by printer " + std::to_string(by[n]) + ")";
    switch (row->state) {
      case run::TicketState::printed:
        if (count[n] != 1 || by[n] != row->printer) fault(ticket + said);
        break;
      case run::TicketState::in_doubt:
      case run::TicketState::on_its_way:
        // A block cut partway may or may not have reached its printer, so zero or one receipt by
        // that printer is allowed.
        if (count[n] > 1 || (count[n] == 1 && by[n] != row->printer)) fault(ticket + said);
        break;
      case run::TicketState::not_sent:
        if (count[n] != 0) fault(ticket + said);
        break;
      // Void tickets are not checked; the number's reprint row is judged instead.
      case run::TicketState::void_ticket: break;
    }
  }
  return faults;
}

}  // namespace karvel::test
