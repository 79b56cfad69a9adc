// The job log is a file other processes write. Any bytes as `jobs.log`:
// reading never fails, every record read is in range, the next number is
// above every number in the log, and a record read writes back to itself.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "joblog/job_log.h"

namespace {

const std::filesystem::path& scratch() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "karvel-fuzz-joblog-XXXXXX").string();
    return std::filesystem::path(::mkdtemp(pattern.data()));
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace karvel::joblog;
  {
    std::ofstream out(scratch() / "jobs.log", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const karvel::Result<LogReading> read = JobLog(scratch()).read();
  FUZZ_CHECK(read.ok());
  const LogReading& reading = *read;
  FUZZ_CHECK(reading.highest_number >= 0 && reading.highest_number <= largest_job_number);
  for (const JobRecord& record : reading.jobs) {
    FUZZ_CHECK(record.id >= 1 && record.id <= reading.highest_number);
    FUZZ_CHECK(record.tickets >= 0);
    FUZZ_CHECK(!record.reprint_of || (*record.reprint_of >= 1 && *record.reprint_of <= largest_job_number));
    const auto again = parse_json_line(to_json_line(record));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(to_json_line(*again) == to_json_line(record));
  }
  return 0;
}
