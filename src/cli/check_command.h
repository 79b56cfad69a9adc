#pragma once
// `karvel check`: the ticket's findings, one line each or as JSON.

#include <string>
#include <vector>

#include "check/ticket_finding.h"

namespace karvel {
class Form;
}

namespace karvel::cli {

// "slot 3: error: EAN-13 check digit should be 8, message ends in 7", one
// finding a line.
std::string findings_as_lines(const std::vector<check::TicketFinding>& findings);

// An array of objects {"slot", "severity", "message", "code"}; a finding
// about the whole ticket has "slot": null.
std::string findings_as_json(const std::vector<check::TicketFinding>& findings);

// Writes the findings to standard output; returns 0 without errors (warnings
// alone pass), 1 with errors.
int run_check(const Form& form, bool json);

}  // namespace karvel::cli
