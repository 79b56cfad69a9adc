#include "cli/check_command.h"

#include <cstdio>

#include "check/ticket_check.h"
#include "cli/cli_error.h"

namespace karvel::cli {
namespace {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;  // the messages are UTF-8 as the form's texts are
        }
    }
  }
  return out + "\"";
}

std::string where(const check::TicketFinding& f) {
  return f.slot < 0 ? std::string("ticket") : "slot " + std::to_string(f.slot);
}

}  // namespace

std::string findings_as_lines(const std::vector<check::TicketFinding>& findings) {
  std::string out;
  for (const check::TicketFinding& f : findings) {
    out += where(f) + ": " + std::string(check::severity_name(f.severity)) + ": " + f.message + "\n";
  }
  return out;
}

std::string findings_as_json(const std::vector<check::TicketFinding>& findings) {
  std::string out = "[";
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const check::TicketFinding& f = findings[i];
    out += i == 0 ? "\n  " : ",\n  ";
    out += "{\"slot\": " + (f.slot < 0 ? std::string("null") : std::to_string(f.slot));
    out += ", \"severity\": " + json_string(check::severity_name(f.severity));
    out += ", \"message\": " + json_string(f.message);
    out += ", \"code\": " + json_string(f.code) + "}";
  }
  return out + (findings.empty() ? "]\n" : "\n]\n");
}

int run_check(const Form& form, bool json) {
  const std::vector<check::TicketFinding> findings = check::check_ticket(form);
  const std::string text = json ? findings_as_json(findings) : findings_as_lines(findings);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
    throw CliError("cannot write to standard output");
  }
  return check::has_errors(findings) ? 1 : 0;
}

}  // namespace karvel::cli
