/*
 * Small helpers the handlers share: finding a header by its lowered name, building JSON answers
 * and errors, reading a Content-Length, and refusing a body whose framing is unclear before
 * routing. framing_fault relies on content_length_of having filled content_length, so a header
 * that is present but left unread can only mean text that is not digits.
 */
#include "http/exchange.h"

#include <nlohmann/json.hpp>

namespace karvel::http {

std::optional<std::string> Request::header(std::string_view lower_case_name) const {
  for (const auto& [name, value] : headers) {
    if (name == lower_case_name) return value;
  }
  return std::nullopt;
}

Response error_response(int status, std::string_view code, std::string_view message) {
  nlohmann::json body = {{"code", code}, {"message", message}};
  // Messages may quote bytes of a job that are not UTF-8.
  return json_response(status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

std::optional<std::uint64_t> content_length_of(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Saturates instead of wrapping: once n exceeds (UINT64_MAX - digit) / 10, n * 10 + digit
    // would pass 64 bits, so n stays at UINT64_MAX; twenty nines give UINT64_MAX.
    n = n > (UINT64_MAX - digit) / 10 ? UINT64_MAX : n * 10 + digit;
  }
  return n;
}

std::optional<Response> framing_fault(const Request& request) {
  const std::optional<std::string> length = request.header("content-length");
  // The header is there but gave no number, so its text held something other than digits.
  if (length && !request.content_length) {
    return error_response(400, "bad_length", "Content-Length '" + length->substr(0, 40) + "' is not a number of bytes");
  }
  if (length && request.header("transfer-encoding")) {
    return error_response(400, "mixed_framing",
                          "a body comes with Content-Length or Transfer-Encoding, not both: nothing stored");
  }
  return std::nullopt;
}

Response json_response(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

}  // namespace karvel::http
