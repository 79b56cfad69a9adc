/*
 * Makes every ticket of a run reproducible on its own. A TicketSource gives each ticket's bytes
 * and the lasting state that the tickets before it leave. block_job puts that state's preamble
 * before a stretch of tickets. Copies are encoded again from their numbers. Made tickets keep
 * their bytes and a state snapshot every 64 tickets, so a state is rebuilt from at most 63
 * tickets. first_untouched maps acknowledged bytes back to ticket numbers, and fingerprint hashes
 * all tickets in order.
 */
#include "run/tickets.h"

#include <algorithm>
#include <variant>

#include "render/job_parser.h"

namespace karvel::run {

void LastingState::absorb(std::string_view bytes) {
  const render::ParsedJob parsed = render::parse_job(bytes);
  for (const render::Command& command : parsed.commands) {
    // As the renderer keeps them: a zero is ignored, a resident font ends
    // a scalable one.
    if (const auto* f = std::get_if<render::ResidentFont>(&command.kind)) {
      font_ = f->name;
      scalable_.reset();
    } else if (const auto* s = std::get_if<render::ScalableFont>(&command.kind)) {
      scalable_ = std::pair{s->face, s->points};
    } else if (const auto* d = std::get_if<render::ScaleDown>(&command.kind)) {
      if (d->divisor >= 1) scale_down_ = d->divisor;
    } else if (const auto* x = std::get_if<render::ModuleWidth>(&command.kind)) {
      if (x->dots >= 1) module_width_ = x->dots;
    } else if (const auto* g = std::get_if<render::GraphicFormatTag>(&command.kind)) {
      // Only these two formats are kept; a tag of any other format leaves the earlier one in
      // place.
      if (g->format == GraphicFormat::bmp) graphic_format_ = "<bmp>";
      if (g->format == GraphicFormat::pcx) graphic_format_ = "<pcx>";
    }
  }
}

std::string LastingState::preamble() const {
  // The resident font is set before the scalable one, since a resident font ends a scalable font;
  // the state as first made gives "<F2><SD1><X2>".
  std::string text = "<" + font_ + ">";
  if (scalable_) text += "<RTF" + std::to_string(scalable_->first) + "," + std::to_string(scalable_->second) + ">";
  text += "<SD" + std::to_string(scale_down_) + "><X" + std::to_string(module_width_) + ">";
  text += graphic_format_;
  return text;
}

namespace {

void append_copy(const EncodedCopy& copy, std::string& out) {
  for (const CopyPiece& piece : copy.pieces) out.append(piece.bytes());
  out.append(copy.tail);
  out.append("<p>");
}

class CopyTickets : public TicketSource {
 public:
  CopyTickets(const Form& form, int copies) : maker_(form), copies_(copies) {}
  std::uint64_t count() const override { return static_cast<std::uint64_t>(copies_); }
  void append_ticket(std::uint64_t number, std::string& out) override {
    // Tickets count from 1 while the maker counts copies from 0; copy_ is reused for each
    // encoding.
    maker_.encode(static_cast<int>(number - 1), false, copy_);
    append_copy(copy_, out);
  }
  // Copies from the second on differ only in their numbers, which set no
  // printer state: the first copy, the second and the one just before
  // stand for all of them (as copy_job does).
  LastingState state_before(std::uint64_t number) override {
    LastingState state;
    const int k = static_cast<int>(number - 1);
    std::string text;
    int last = -1;
    for (int before : {0, 1, k - 1}) {
      // Skips copies at or past number and any already read: for number 5 (k 4) it reads copies 0,
      // 1 and 3; for number 2 only copy 0; for number 1 none, leaving the printer's own state.
      if (before >= k || before <= last) continue;
      maker_.encode(before, false, copy_);
      text.clear();
      append_copy(copy_, text);
      state.absorb(text);
      last = before;
    }
    return state;
  }

 private:
  CopyMaker maker_;
  EncodedCopy copy_;
  int copies_ = 0;
};

}  // namespace

std::unique_ptr<TicketSource> copy_tickets(const Form& form, int copies) {
  return std::make_unique<CopyTickets>(form, copies);
}

void MadeTickets::add_text(std::string_view text) {
  const render::ParsedJob parsed = render::parse_job(text);
  if (starts_.empty()) starts_.push_back(0);
  std::size_t begin = 0;
  for (const render::Command& command : parsed.commands) {
    if (!std::holds_alternative<render::PrintTicket>(command.kind)) continue;
    const std::size_t end = command.offset + 3;  // past "<p>"
    const std::string_view ticket = text.substr(begin, end - begin);
    // Taken before the ticket is absorbed, so snapshots_[k] is the state before ticket k * 64 + 1.
    if (count() % snapshot_every == 0) snapshots_.push_back(end_state_);
    end_state_.absorb(ticket);
    bytes_.append(ticket);
    starts_.push_back(bytes_.size());
    begin = end;
  }
}

void MadeTickets::append_ticket(std::uint64_t number, std::string& out) {
  out.append(bytes_, starts_[number - 1], starts_[number] - starts_[number - 1]);
}

LastingState MadeTickets::state_before(std::uint64_t number) {
  if (number > count()) return end_state_;
  // For number 130, k is 2 and from is 128: the snapshot from before ticket 129 is taken, then
  // ticket 129's bytes are absorbed.
  const std::uint64_t k = (number - 1) / snapshot_every;
  LastingState state = snapshots_[k];
  const std::uint64_t from = k * snapshot_every;  // tickets from+1 .. number-1 lie between
  state.absorb(std::string_view(bytes_).substr(starts_[from], starts_[number - 1] - starts_[from]));
  return state;
}

BlockJob block_job(TicketSource& tickets, std::uint64_t first, std::uint64_t last) {
  BlockJob job;
  job.bytes = tickets.state_before(first).preamble();
  for (std::uint64_t n = first; n <= last; ++n) {
    job.starts.push_back(job.bytes.size());
    tickets.append_ticket(n, job.bytes);
  }
  job.starts.push_back(job.bytes.size());
  return job;
}

std::uint64_t first_untouched(const BlockJob& job, std::uint64_t first, std::uint64_t acknowledged) {
  // Ticket first + j was touched when a byte past its start was taken.
  const std::size_t tickets = job.starts.size() - 1;
  // With a preamble of 20 bytes and starts 20, 120, 220, acknowledging 20 bytes gives first, 21
  // gives first + 1, and 220 or more gives last + 1.
  std::size_t j = 0;
  while (j < tickets && job.starts[j] < acknowledged) ++j;
  return first + j;
}

std::uint64_t fingerprint(TicketSource& tickets) {
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  std::string ticket;
  const std::uint64_t n = tickets.count();
  for (std::uint64_t i = 1; i <= n; ++i) {
    ticket.clear();
    tickets.append_ticket(i, ticket);
    for (unsigned char c : ticket) hash = (hash ^ c) * 1099511628211ull;
    // A 0xff after each ticket marks where one ticket ends, so moving bytes from one ticket to the
    // next changes the hash.
    hash = (hash ^ 0xff) * 1099511628211ull;
  }
  return hash ^ n;
}

}  // namespace karvel::run
