/*
 * Turns a job record into one JSON log line and back. to_json_line writes a result, a state and an
 * outcome that parse_json_line reads back into the same record. The parser rejects a line that has
 * a number outside its range, or a result, state and outcome that disagree, by returning nullopt
 * rather than throwing. ended_as settles the outcome in both directions. utc_now and decimal_bytes
 * format the time and the printer's replies as the log stores them.
 */
#include "joblog/job_record.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>

namespace karvel::joblog {

using nlohmann::json;

// A non-empty queue wins over the printer address: a queue "labels" gives "queue labels".
std::string JobRecord::target() const { return queue.empty() ? printer : "queue " + queue; }

std::string_view state_name(JobState state) {
  switch (state) {
    case JobState::on_its_way:
      return "on its way";
    case JobState::interrupted:
      return "interrupted";
    case JobState::not_sent:
      return "not sent";
    // An ended job has no name. to_json_line writes no state for it, and parse_json_line reads a
    // missing state as ended.
    case JobState::ended:
      break;
  }
  return {};
}

std::optional<JobOutcome> ended_as(const JobRecord& record) {
  switch (record.state) {
    case JobState::on_its_way: return std::nullopt;
    case JobState::interrupted: return JobOutcome::interrupted;
    case JobState::not_sent: return JobOutcome::not_sent;
    case JobState::ended: break;
  }
  // A stored outcome is kept only when printed() of it agrees with `complete`; otherwise the
  // outcome comes from `complete` alone. A stored failure kind on a record with complete set
  // therefore reads as printed.
  if (record.outcome && printed(*record.outcome) == record.complete) return record.outcome;
  return record.complete ? JobOutcome::printed : JobOutcome::failed;
}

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
  };
  // A job on its way has no result yet; one that ended does, whatever
  // stopped it, so that a reader that knows no state still reads a failure.
  const bool on_its_way = record.state == JobState::on_its_way;
  // Only an ended job can be complete, so an interrupted record with complete set is still written
  // as "failed".
  const bool complete = record.complete && record.state == JobState::ended;
  if (!on_its_way) line["result"] = complete ? "complete" : "failed";
  if (record.state != JobState::ended) line["state"] = std::string(state_name(record.state));
  if (const std::optional<JobOutcome> outcome = ended_as(record)) line["outcome"] = std::string(outcome_code(*outcome));
  if (record.queue.empty()) {
    line["printer"] = record.printer;
  } else {
    line["queue"] = record.queue;
  }
  // Only a job that has a result and did not complete carries a reason and an acknowledged byte
  // count.
  if (!complete && !on_its_way) {
    line["reason"] = record.reason;
    line["acknowledged"] = record.acknowledged;
  }
  if (!record.replies.empty()) line["replies"] = record.replies;
  if (record.reprint_of) line["reprint_of"] = *record.reprint_of;
  if (!record.run.empty()) line["run"] = record.run;
  if (record.offset) line["offset"] = json{{"across", record.offset->across}, {"down", record.offset->down}};
  // Bytes that are not UTF-8 (a typed address, a spooler's message) are
  // replaced rather than making the line unwritable.
  return line.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// A number out of its range makes the line damaged: read on, it would wrap
// round (4294967297 read as job 1) or overflow when the next is counted.
struct OutOfRange {};

template <typename T>
T whole_number(const json& value, T low, T high) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    // An unsigned low of 0 makes no lower test. With low 1, a job 0 is refused, and 4294967297 is
    // refused as above high.
    if (n > static_cast<std::uint64_t>(high) || (low > 0 && n < static_cast<std::uint64_t>(low))) throw OutOfRange{};
    return static_cast<T>(n);
  }
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    // A negative value is refused whatever low is. The test against high is unsigned, so a high at
    // the uint64 maximum still compares correctly.
    if (n < 0 || n < static_cast<std::int64_t>(low) || static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(high)) {
      throw OutOfRange{};
    }
    return static_cast<T>(n);
  }
  // A float such as 3.0, a string or a null is never taken as a whole number.
  throw OutOfRange{};
}

// A whole number that may be negative, within [low, high].
int signed_number(const json& value, int low, int high) {
  // The offset fields use this with ±100000, so a float there makes the line damaged.
  if (!value.is_number_integer()) throw OutOfRange{};
  const auto n = value.get<std::int64_t>();
  if (n < low || n > high) throw OutOfRange{};
  return static_cast<int>(n);
}

constexpr int largest_count = std::numeric_limits<int>::max();
constexpr std::uint64_t largest_bytes = std::numeric_limits<std::uint64_t>::max();

}  // namespace

std::optional<JobRecord> parse_json_line(std::string_view line) {
  // With exceptions off, text that is not JSON comes back as a discarded value instead of
  // throwing.
  json value = json::parse(line, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  try {
    JobRecord record;
    record.id = whole_number(value.at("job"), 1, largest_job_number);
    record.time = value.at("time").get<std::string>();
    // The printer and queue may be absent. Under either, a value that is not a string throws a
    // json exception, which the catch turns into nullopt.
    record.printer = value.value("printer", std::string());
    record.queue = value.value("queue", std::string());
    record.bytes = whole_number(value.at("bytes"), std::uint64_t{0}, largest_bytes);
    record.tickets = whole_number(value.at("tickets"), 0, largest_count);
    for (const json& range : value.at("serials")) {
      record.serials.push_back({whole_number(range.at("slot"), 0, largest_count), range.at("first").get<std::string>(),
                                range.at("last").get<std::string>()});
    }
    // "records" must be present but may be null, which leaves the range unset.
    if (const json& records = value.at("records"); !records.is_null()) {
      record.records = RecordRange{whole_number(records.at("first"), std::uint64_t{0}, largest_bytes),
                                   whole_number(records.at("last"), std::uint64_t{0}, largest_bytes)};
    }
    if (value.contains("state")) {
      const std::string state = value.at("state").get<std::string>();
      if (state == state_name(JobState::on_its_way)) {
        record.state = JobState::on_its_way;
      } else if (state == state_name(JobState::interrupted)) {
        record.state = JobState::interrupted;
      } else if (state == state_name(JobState::not_sent)) {
        record.state = JobState::not_sent;
      } else {
        return std::nullopt;
      }
    }
    // A job on its way must carry no result; every other state must carry "complete" or "failed".
    if (record.state == JobState::on_its_way) {
      if (value.contains("result")) return std::nullopt;
    } else {
      const std::string result = value.at("result").get<std::string>();
      if (result != "complete" && result != "failed") return std::nullopt;
      record.complete = result == "complete";
      // Only an ended job completes.
      if (record.complete && record.state != JobState::ended) return std::nullopt;
    }
    // The outcome's kind, where the line names one a reader knows; a line
    // older than the kinds, or with a kind newer than this reader, reads as
    // its result and state say. A kind that contradicts the result makes
    // the line damaged.
    if (value.contains("outcome")) {
      // A code this reader does not know is ignored, and the outcome then follows from the result
      // and state.
      if (const std::optional<JobOutcome> named = outcome_from_code(value.at("outcome").get<std::string>())) {
        if (record.state == JobState::on_its_way || printed(*named) != record.complete) return std::nullopt;
        record.outcome = named;
      }
    }
    // ended_as has the last word. For an interrupted line that names a failure kind, the outcome
    // becomes JobOutcome::interrupted.
    record.outcome = ended_as(record);
    record.reason = value.value("reason", std::string());
    if (value.contains("acknowledged")) record.acknowledged = whole_number(value.at("acknowledged"), std::uint64_t{0}, largest_bytes);
    record.replies = value.value("replies", std::string());
    if (value.contains("reprint_of")) record.reprint_of = whole_number(value.at("reprint_of"), 1, largest_job_number);
    record.run = value.value("run", std::string());
    if (value.contains("offset")) {
      const json& offset = value.at("offset");
      record.offset = LoggedOffset{signed_number(offset.at("across"), -100000, 100000),
                                   signed_number(offset.at("down"), -100000, 100000)};
    }
    return record;
  } catch (const json::exception&) {
    return std::nullopt;
  } catch (const OutOfRange&) {
    return std::nullopt;
  }
}

std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  // Unlike gmtime, gmtime_r fills the caller's tm, so concurrent callers share no buffer.
  gmtime_r(&now, &utc);
  char text[32];
  // The formatted text is always 20 characters, which fits the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string decimal_bytes(std::string_view bytes) {
  std::string text;
  // Reading each byte as unsigned char makes 0xFF print as 255 instead of -1.
  for (unsigned char byte : bytes) {
    if (!text.empty()) text += ' ';
    text += std::to_string(byte);
  }
  return text;
}

}  // namespace karvel::joblog
