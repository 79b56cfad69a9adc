#include "render/job_splitter.h"

#include <algorithm>

#include "render/job_parser.h"

namespace karvel::render {

void JobSplitter::push(std::string_view bytes) {
  if (skip_ > 0) {
    const std::size_t skipped = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size()));
    skip_ -= skipped;
    base_ += skipped;
    bytes.remove_prefix(skipped);
  }
  buffer_.append(bytes);
}

ParsedJob JobSplitter::take() {
  if (buffer_.size() < parse_at_) return {};
  SettleLimits limits;
  limits.settle_before = buffer_.size() - settle_margin;
  limits.text_to_end = buffer_.size() >= largest_held;
  limits.largest_graphic = largest_graphic;
  SettledPrefix settled = parse_settled(buffer_, limits);
  shift(settled.job);
  buffer_.erase(0, settled.end);
  base_ += settled.end;
  skip_ = settled.skip;
  // Each parse reads at least a margin's worth of new bytes, and a ticket
  // that keeps waiting (a large graphic) is parsed again only once it has
  // doubled, so the bytes are read a bounded number of times.
  parse_at_ = settled.end > 0 ? buffer_.size() + 2 * settle_margin : 2 * buffer_.size();
  return std::move(settled.job);
}

ParsedJob JobSplitter::finish() {
  ParsedJob rest = parse_job(buffer_);
  shift(rest);
  base_ += buffer_.size();
  buffer_.clear();
  if (skip_ > 0) {
    // The job ended inside a skipped graphic; the finding at its tag said so.
    skip_ = 0;
  }
  parse_at_ = 2 * settle_margin;
  return rest;
}

void JobSplitter::shift(ParsedJob& job) const {
  for (Command& c : job.commands) c.offset += base_;
  for (Finding& f : job.findings) f.offset += base_;
}

}  // namespace karvel::render
