#pragma once
// Reads a job as its bytes arrive and hands out the commands that are
// settled: those that no later byte can change. A "<p>" inside graphic or
// symbol data is data, as in parse_job; only a bounded tail is held back,
// so a job of any size is read with the memory of about one ticket.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/job_commands.h"

namespace karvel::render {

class JobSplitter {
 public:
  // Past any command's look-ahead: two symbol data windows and a tag.
  static constexpr std::size_t settle_margin = 32 * 1024;
  // A graphic longer than this is skipped rather than held.
  static constexpr std::size_t largest_graphic = 16 << 20;
  // Text without a '<' is cut here rather than held whole: far more than a
  // ticket prints, and a bound on what a connection holds.
  static constexpr std::size_t largest_held = 1 << 20;

  void push(std::string_view bytes);
  // The commands settled since the last call, offsets counted from the
  // start of the job. Cheap to call after every push: it parses only once
  // enough new bytes have come.
  ParsedJob take();
  // The job has ended: everything left, read as parse_job reads a job's end.
  ParsedJob finish();

  std::size_t held() const { return buffer_.size(); }

 private:
  void shift(ParsedJob& job) const;

  std::string buffer_;
  std::uint64_t base_ = 0;  // offset in the job of buffer_[0]
  std::uint64_t skip_ = 0;  // bytes still to come of a skipped graphic
  std::size_t parse_at_ = 2 * settle_margin;  // buffer size that makes the next parse worth it
};

}  // namespace karvel::render
