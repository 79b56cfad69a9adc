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

Response json_response(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

}  // namespace karvel::http
