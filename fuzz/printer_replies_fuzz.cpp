// What a printer answers is outside bytes, kept in the job log as decimal
// byte values. Any reply, kept in a record, must come back byte for byte
// from the log line, and its decimal text must read back as the reply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "joblog/job_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel::joblog;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const std::string decimal = decimal_bytes(reply);

  std::string back;
  for (std::size_t pos = 0; pos < decimal.size();) {
    std::size_t end = decimal.find(' ', pos);
    if (end == std::string::npos) end = decimal.size();
    const int value = std::stoi(decimal.substr(pos, end - pos));
    FUZZ_CHECK(value >= 0 && value <= 255);
    back.push_back(static_cast<char>(value));
    pos = end + 1;
  }
  FUZZ_CHECK(back == reply);

  JobRecord record;
  record.id = 1;
  record.time = "2026-12-13T17:20:01Z";
  record.printer = "127.0.0.1:9100";
  record.bytes = size;
  record.replies = decimal;
  record.complete = true;  // an ended job carries its outcome
  record.outcome = karvel::JobOutcome::printed;
  const std::string line = to_json_line(record);
  FUZZ_CHECK(line.find('\n') == std::string::npos);
  const auto read = parse_json_line(line);
  FUZZ_CHECK(read && *read == record);
  return 0;
}
