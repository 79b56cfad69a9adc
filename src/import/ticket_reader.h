#pragma once
// A job read one ticket at a time through the renderer's parser, so that a
// long serial run is held a ticket at a time beside its bytes.
//
// Careless or hostile bytes cannot make one ticket take the memory: of each
// ticket at most largest_ticket_commands commands, largest_ticket_text bytes
// of text and largest_ticket_findings of the parser's findings are held; the
// rest is counted, with where it starts, and the ticket says it was not held
// whole. Text that runs on without a tag is read a piece at a time, never
// copied whole.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "render/job_commands.h"

namespace karvel::import {

// A designer's ticket holds a few hundred commands and its messages; these
// are far beyond any form's, and bound what one ticket can cost.
inline constexpr std::size_t largest_ticket_commands = 4096;
inline constexpr std::size_t largest_ticket_text = std::size_t{1} << 20;  // bytes
inline constexpr std::size_t largest_ticket_findings = 1000;

// The bounds one reader keeps: the ones above, smaller in tests and fuzzing.
struct TicketBounds {
  std::size_t commands = largest_ticket_commands;
  std::size_t text = largest_ticket_text;  // bytes
  std::size_t findings = largest_ticket_findings;
};

// What the reader did not hold of a ticket: how much, and the byte where it
// starts.
struct LeftOut {
  std::size_t count = 0;
  std::size_t from = 0;
  void take(std::size_t n, std::size_t offset) {
    if (n == 0) return;
    if (count == 0) from = offset;
    count += n;
  }
};

struct TicketCommands {
  std::vector<render::Command> commands;  // offsets into the whole job; "<p>" last when closed
  std::vector<render::Finding> findings;  // the parser's, for these bytes
  std::size_t begin = 0, end = 0;         // the ticket's bytes
  bool closed = false;                    // ended by "<p>"
  // Back-to-back text is one command here, as it prints as one run.
  LeftOut commands_left_out;  // commands past the bounds' (TicketBounds)
  LeftOut text_left_out;      // bytes of text past them
  LeftOut findings_left_out;  // findings past them
  bool whole() const {
    return commands_left_out.count == 0 && text_left_out.count == 0 && findings_left_out.count == 0;
  }
};

class TicketReader {
 public:
  explicit TicketReader(std::string_view job, TicketBounds bounds = {}) : job_(job), bounds_(bounds) {}

  // The next ticket, or nothing once the job is read. A last ticket that
  // no "<p>" ends comes too, not closed.
  std::optional<TicketCommands> next();

 private:
  // What a ticket in the queue left out; the open ticket's is `open_`.
  struct Trim {
    LeftOut commands, text, findings;
  };

  void read_more();
  void take(render::Command c);
  void take(render::Finding f);
  std::size_t queued() const { return pending_.size() - head_; }

  std::string_view job_;
  TicketBounds bounds_;
  std::size_t read_ = 0;  // bytes parsed so far
  // Parsed commands and findings not yet handed out, from head_ on: taken
  // from the front, so the front is skipped rather than erased.
  std::vector<render::Command> pending_;
  std::size_t head_ = 0;
  std::vector<render::Finding> pending_findings_;
  std::size_t findings_head_ = 0;
  std::vector<Trim> closed_trims_;  // one per "<p>" queued, oldest first
  std::size_t trims_head_ = 0;
  // The ticket no "<p>" has closed yet.
  Trim open_;
  std::size_t open_commands_ = 0, open_text_ = 0, open_findings_ = 0;
  bool open_ends_in_text_ = false;  // its last command queued is text, which more text joins
  std::size_t next_begin_ = 0;
};

}  // namespace karvel::import
