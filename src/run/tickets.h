#pragma once
// The tickets of a numbered run, 1..T, in the order the one job of the form
// prints them (copies, or records times copies), each made by itself: a run
// sends any stretch of them to any printer, after a failure or a crash, and
// ticket i must print the same dots wherever it goes.
//
// A ticket prints from the printer state the tickets before it leave
// behind: after "<p>" the printer keeps the resident font, a scalable font
// chosen after it, the scale-down, the module width and the graphic format
// (docs/PRINTER_MODEL.md). A block of tickets therefore starts by setting
// all five, to what the one job would have left there; those commands
// print nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/copy_encoder.h"
#include "form/form.h"

namespace karvel::run {

// The printer state that outlives a "<p>": the last of each lasting
// command read so far, or the printer's own before any.
class LastingState {
 public:
  // Reads the commands of `bytes` (whole tickets) and keeps the lasting ones.
  void absorb(std::string_view bytes);
  // The commands that put a printer into this state, whatever it was in:
  // each of the five is set, to the printer's own value where no ticket set it.
  std::string preamble() const;
  bool operator==(const LastingState&) const = default;

 private:
  std::string font_ = "F2";
  std::optional<std::pair<int, int>> scalable_;  // face, points
  int scale_down_ = 1;
  int module_width_ = 2;
  std::string graphic_format_;  // "<bmp>", "<pcx>", or empty: none yet
};

class TicketSource {
 public:
  virtual ~TicketSource() = default;
  virtual std::uint64_t count() const = 0;
  // Ticket `number` (1..count()), closed by its "<p>", appended to `out`.
  virtual void append_ticket(std::uint64_t number, std::string& out) = 0;
  // The state the tickets before `number` leave the printer in.
  virtual LastingState state_before(std::uint64_t number) = 0;
};

// The copies of one form, each made from its number alone (CopyMaker).
// `form` must outlive the source unchanged.
std::unique_ptr<TicketSource> copy_tickets(const Form& form, int copies);

// Tickets already made, such as a data merge's records one after another:
// each text is cut into its tickets at its "<p>" commands as the printer
// reads them (a graphic's bytes are never taken for a tag).
class MadeTickets : public TicketSource {
 public:
  // Appends the tickets of a print text; bytes after its last "<p>" are
  // no ticket and are dropped.
  void add_text(std::string_view text);
  std::uint64_t count() const override { return starts_.empty() ? 0 : starts_.size() - 1; }
  void append_ticket(std::uint64_t number, std::string& out) override;
  LastingState state_before(std::uint64_t number) override;

 private:
  static constexpr std::uint64_t snapshot_every = 64;
  std::string bytes_;
  std::vector<std::size_t> starts_;       // ticket i starts at starts_[i-1]; one past the end last
  std::vector<LastingState> snapshots_;   // the state before ticket 1 + k * snapshot_every
  LastingState end_state_;
};

// A block of consecutive tickets as one job: the state the tickets before
// `first` leave, then tickets first..last.
struct BlockJob {
  std::string bytes;
  // Where each ticket starts in `bytes`, and one past the last: ticket
  // first + j spans [starts[j], starts[j+1]).
  std::vector<std::uint64_t> starts;
};
BlockJob block_job(TicketSource& tickets, std::uint64_t first, std::uint64_t last);

// The first ticket of a failed block none of whose bytes the printer
// acknowledged, given `acknowledged` bytes of the block's job: tickets
// before it are in doubt, it and those after it were never taken
// (last + 1 when every ticket had a byte acknowledged).
std::uint64_t first_untouched(const BlockJob& job, std::uint64_t first, std::uint64_t acknowledged);

// A fingerprint of every ticket's bytes, so that a run resumed from its
// form is known to be the run that was started.
std::uint64_t fingerprint(TicketSource& tickets);

}  // namespace karvel::run
