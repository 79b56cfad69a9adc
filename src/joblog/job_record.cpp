#include "joblog/job_record.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

namespace karvel::joblog {

using nlohmann::json;

std::string JobRecord::target() const { return queue.empty() ? printer : "queue " + queue; }

std::string to_json_line(const JobRecord& record) {
  json serials = json::array();
  for (const SerialRange& range : record.serials) {
    serials.push_back({{"slot", range.slot}, {"first", range.first}, {"last", range.last}});
  }
  json line = {
      {"job", record.id},
      {"time", record.time},
      {"bytes", record.bytes},
      {"tickets", record.tickets},
      {"serials", serials},
      {"records", record.records ? json{{"first", record.records->first}, {"last", record.records->last}} : json()},
      {"result", record.complete ? "complete" : "failed"},
  };
  if (record.queue.empty()) {
    line["printer"] = record.printer;
  } else {
    line["queue"] = record.queue;
  }
  if (!record.complete) {
    line["reason"] = record.reason;
    line["acknowledged"] = record.acknowledged;
  }
  if (!record.replies.empty()) line["replies"] = record.replies;
  if (record.reprint_of) line["reprint_of"] = *record.reprint_of;
  // Bytes that are not UTF-8 (a typed address, a spooler's message) are
  // replaced rather than making the line unwritable.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<JobRecord> parse_json_line(std::string_view line) {
  json value = json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  try {
    JobRecord record;
    record.id = value.at("job").get<int>();
    record.time = value.at("time").get<std::string>();
    record.printer = value.value("printer", std::string());
    record.queue = value.value("queue", std::string());
    record.bytes = value.at("bytes").get<std::uint64_t>();
    record.tickets = value.at("tickets").get<int>();
    for (const json& range : value.at("serials")) {
      record.serials.push_back({range.at("slot").get<int>(), range.at("first").get<std::string>(),
                                range.at("last").get<std::string>()});
    }
    if (const json& records = value.at("records"); !records.is_null()) {
      record.records = RecordRange{records.at("first").get<std::uint64_t>(), records.at("last").get<std::uint64_t>()};
    }
    const std::string result = value.at("result").get<std::string>();
    if (result != "complete" && result != "failed") return std::nullopt;
    record.complete = result == "complete";
    record.reason = value.value("reason", std::string());
    record.acknowledged = value.value("acknowledged", std::uint64_t{0});
    record.replies = value.value("replies", std::string());
    if (value.contains("reprint_of")) record.reprint_of = value.at("reprint_of").get<int>();
    if (record.id < 1) return std::nullopt;
    return record;
  } catch (const json::exception&) {
    return std::nullopt;
  }
}

std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string decimal_bytes(std::string_view bytes) {
  std::string text;
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(byte);
  }
  return text;
}

}  // namespace karvel::joblog
