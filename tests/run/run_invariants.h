#pragma once
// What a run promises, checked against what the printers really received:
// every ticket 1..T is printed and was received exactly once, by the
// printer the ledger names; or it is in doubt (or on its way) and was
// received at most once, by that block's printer; or it was never sent
// and never received.

#include <cstdint>
#include <string>
#include <vector>

#include "run/ledger.h"

namespace karvel::test {

// `received[i]`: the serials printer i received. Returns one line per
// broken promise (at most 20), empty when every one holds.
std::vector<std::string> run_faults(const std::vector<run::BlockRow>& rows, std::uint64_t tickets,
                                    const std::vector<std::vector<std::uint64_t>>& received);

}  // namespace karvel::test
