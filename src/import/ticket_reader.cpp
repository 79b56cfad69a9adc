#include "import/ticket_reader.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <variant>

#include "render/job_parser.h"

namespace karvel::import {
namespace {

// Bytes parsed at a time: enough for many tickets, small beside a long job.
constexpr std::size_t piece_bytes = std::size_t{1} << 16;

}  // namespace

void TicketReader::read_more() {
  render::SettleLimits limits;
  limits.settle_before = piece_bytes;
  limits.text_to_end = true;
  // The whole job is here: a graphic longer than what is left is cut short,
  // never waited on.
  limits.largest_graphic = 0;
  render::SettledPrefix prefix = render::parse_settled(job_.substr(read_), limits);
  for (render::Command& c : prefix.job.commands) {
    c.offset += read_;
    pending_.push_back(std::move(c));
  }
  for (render::Finding& f : prefix.job.findings) {
    f.offset += read_;
    pending_findings_.push_back(std::move(f));
  }
  // Always onwards: a command is never left half read at the end of a piece.
  read_ = prefix.end > 0 ? read_ + prefix.end : job_.size();
}

std::optional<TicketCommands> TicketReader::next() {
  for (;;) {
    auto p = std::find_if(pending_.begin(), pending_.end(),
                          [](const render::Command& c) { return std::holds_alternative<render::PrintTicket>(c.kind); });
    const bool closed = p != pending_.end();
    if (!closed && read_ < job_.size()) {
      read_more();
      continue;
    }
    if (!closed && pending_.empty() && pending_findings_.empty()) return std::nullopt;
    TicketCommands ticket;
    ticket.begin = next_begin_;
    ticket.closed = closed;
    const auto last = closed ? std::next(p) : pending_.end();
    ticket.end = closed ? p->offset + 3 : job_.size();  // "<p>"
    ticket.commands.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(last));
    pending_.erase(pending_.begin(), last);
    auto split = std::partition_point(pending_findings_.begin(), pending_findings_.end(),
                                      [&](const render::Finding& f) { return f.offset < ticket.end; });
    ticket.findings.assign(std::make_move_iterator(pending_findings_.begin()), std::make_move_iterator(split));
    pending_findings_.erase(pending_findings_.begin(), split);
    next_begin_ = ticket.end;
    return ticket;
  }
}

}  // namespace karvel::import
