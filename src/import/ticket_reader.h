#pragma once
// A job read one ticket at a time through the renderer's parser, so that a
// long serial run is held a ticket at a time beside its bytes.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "render/job_commands.h"

namespace karvel::import {

struct TicketCommands {
  std::vector<render::Command> commands;  // offsets into the whole job; "<p>" last when closed
  std::vector<render::Finding> findings;  // the parser's, for these bytes
  std::size_t begin = 0, end = 0;         // the ticket's bytes
  bool closed = false;                    // ended by "<p>"
};

class TicketReader {
 public:
  explicit TicketReader(std::string_view job) : job_(job) {}

  // The next ticket, or nothing once the job is read. A last ticket that
  // no "<p>" ends comes too, not closed.
  std::optional<TicketCommands> next();

 private:
  void read_more();

  std::string_view job_;
  std::size_t read_ = 0;  // bytes parsed so far
  std::vector<render::Command> pending_;
  std::vector<render::Finding> pending_findings_;
  std::size_t next_begin_ = 0;
};

}  // namespace karvel::import
