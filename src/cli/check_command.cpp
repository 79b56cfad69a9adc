#include "cli/check_command.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "check/ticket_check.h"
#include "cli/cli_error.h"
#include "form/utf8.h"

namespace karvel::cli {
namespace {

// Messages quote the form's texts, which may hold bytes that are not
// UTF-8; such a byte is written as the character of its value, so the
// output is always valid JSON.
std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const std::uint32_t code = utf8::decode_next(text, pos);
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (code < 0x20 || code == 0x7F || (pos - start == 1 && code >= 0x80)) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
          out += escaped;
        } else {
          out.append(text.substr(start, pos - start));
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
    std::string message = f.message;
    // One finding, one line, whatever a quoted text holds.
    std::replace_if(message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    out += where(f) + ": " + std::string(check::severity_name(f.severity)) + ": " + message + "\n";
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
