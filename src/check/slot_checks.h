#pragma once
// Checks on one slot's own values, before anything is rendered: the data a
// symbology can carry, text a printer's code page can print, a graphic that
// was never loaded. Each check appends findings for `slot`.

#include <string_view>
#include <vector>

#include "check/ticket_finding.h"

namespace karvel::check {

struct SlotFacts {
  int slot = 0;
  std::string_view kind;      // the `font` text
  std::string_view data;      // the data text of the first copy
  std::string_view message;   // the `msg` field as it stands
  std::string_view encoding;  // "ANSI" or "UTF8"
  std::string_view graphic;   // the slot's graphic command, empty when none was loaded
};

void check_slot(const SlotFacts& facts, std::vector<TicketFinding>& findings);

}  // namespace karvel::check
