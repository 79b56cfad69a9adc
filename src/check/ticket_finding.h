#pragma once
// One thing the checks found on a ticket: which slot, how bad, a stable
// code for the kind of finding, and a short message that says what to fix.

#include <string>
#include <string_view>

namespace karvel::check {

enum class Severity { error, warning };

std::string_view severity_name(Severity severity);  // "error", "warning"

struct TicketFinding {
  int slot = -1;  // -1: the ticket as a whole
  Severity severity = Severity::error;
  std::string code;     // stable, such as "ean13_check_digit"
  std::string message;  // "EAN-13 check digit should be 8, message ends in 7"
};

}  // namespace karvel::check
