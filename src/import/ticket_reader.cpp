#include "import/ticket_reader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "render/job_parser.h"

namespace karvel::import {
namespace {

// Bytes parsed at a time: enough for many tickets, small beside a long job.
constexpr std::size_t piece_bytes = std::size_t{1} << 16;
// Read past a piece so that any tag or symbol starting in it ends within
// what the parser sees; text is cut there and joined again.
constexpr std::size_t piece_margin = 4 * render::longest_symbol_data;

bool is_ticket_end(const render::Command& c) { return std::holds_alternative<render::PrintTicket>(c.kind); }

}  // namespace

void TicketReader::take(render::Command c) {
  if (is_ticket_end(c)) {
    pending_.push_back(std::move(c));
    closed_trims_.push_back(open_);
    open_ = {};
    open_commands_ = open_text_ = open_findings_ = 0;
    open_ends_in_text_ = false;
    return;
  }
  if (auto* text = std::get_if<render::PrintText>(&c.kind)) {
    const std::size_t room = bounds_.text - open_text_;
    if (open_ends_in_text_) {
      const std::size_t keep = std::min(room, text->bytes.size());
      std::get<render::PrintText>(pending_.back().kind).bytes.append(text->bytes, 0, keep);
      open_text_ += keep;
      open_.text.take(text->bytes.size() - keep, c.offset + keep);
      return;
    }
    if (open_commands_ < bounds_.commands) {
      const std::size_t keep = std::min(room, text->bytes.size());
      open_.text.take(text->bytes.size() - keep, c.offset + keep);
      text->bytes.resize(keep);
      open_text_ += keep;
      pending_.push_back(std::move(c));
      ++open_commands_;
      open_ends_in_text_ = true;
      return;
    }
  }
  open_ends_in_text_ = false;
  if (open_commands_ >= bounds_.commands) {
    open_.commands.take(1, c.offset);
    return;
  }
  pending_.push_back(std::move(c));
  ++open_commands_;
}

void TicketReader::take(render::Finding f) {
  if (open_findings_ >= bounds_.findings) {
    open_.findings.take(1, f.offset);
    return;
  }
  pending_findings_.push_back(std::move(f));
  ++open_findings_;
}

void TicketReader::read_more() {
  const std::string_view rest = job_.substr(read_);
  // Text without a tag in the next piece is taken a piece at a time: text
  // that runs on for a gigabyte is never copied whole.
  if (rest.front() != '<') {
    const std::string_view piece = rest.substr(0, piece_bytes);
    if (piece.find('<') == std::string_view::npos) {
      take(render::Command{read_, render::PrintText{std::string(piece)}});
      read_ += piece.size();
      return;
    }
  }
  render::SettleLimits limits;
  limits.settle_before = piece_bytes;
  limits.text_to_end = true;
  // The whole job is here: a graphic longer than what is left is cut short,
  // never waited on. Where the parser sees only part of the rest, a graphic
  // running past it is waited on, and read from the whole rest once it
  // comes first.
  const bool part = rest.size() > piece_bytes + piece_margin;
  limits.largest_graphic = part ? std::numeric_limits<std::size_t>::max() : 0;
  render::SettledPrefix prefix = render::parse_settled(part ? rest.substr(0, piece_bytes + piece_margin) : rest, limits);
  if (prefix.end == 0 && part) {
    limits.settle_before = 1;
    limits.largest_graphic = 0;
    prefix = render::parse_settled(rest, limits);
  }
  std::vector<render::Finding>& findings = prefix.job.findings;
  std::size_t f = 0;
  for (render::Command& c : prefix.job.commands) {
    c.offset += read_;
    for (; f < findings.size() && findings[f].offset + read_ <= c.offset; ++f) {
      findings[f].offset += read_;
      take(std::move(findings[f]));
    }
    take(std::move(c));
  }
  for (; f < findings.size(); ++f) {
    findings[f].offset += read_;
    take(std::move(findings[f]));
  }
  // Always onwards: a command is never left half read at the end of a piece.
  read_ = prefix.end > 0 ? read_ + prefix.end : job_.size();
}

std::optional<TicketCommands> TicketReader::next() {
  for (;;) {
    const bool closed = trims_head_ < closed_trims_.size();
    if (!closed && read_ < job_.size()) {
      // Only the open ticket is queued: what was handed out goes.
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
      pending_findings_.erase(pending_findings_.begin(),
                              pending_findings_.begin() + static_cast<std::ptrdiff_t>(findings_head_));
      findings_head_ = 0;
      closed_trims_.clear();
      trims_head_ = 0;
      read_more();
      continue;
    }
    if (!closed && queued() == 0 && findings_head_ == pending_findings_.size()) return std::nullopt;
    TicketCommands ticket;
    ticket.begin = next_begin_;
    ticket.closed = closed;
    const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(head_);
    const auto last = closed ? std::next(std::find_if(first, pending_.end(), is_ticket_end)) : pending_.end();
    ticket.end = closed ? std::prev(last)->offset + 3 : job_.size();  // "<p>"
    ticket.commands.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    head_ = static_cast<std::size_t>(last - pending_.begin());
    const auto findings_first = pending_findings_.begin() + static_cast<std::ptrdiff_t>(findings_head_);
    const auto split = std::partition_point(findings_first, pending_findings_.end(),
                                            [&](const render::Finding& f) { return f.offset < ticket.end; });
    ticket.findings.assign(std::make_move_iterator(findings_first), std::make_move_iterator(split));
    findings_head_ = static_cast<std::size_t>(split - pending_findings_.begin());
    const Trim trim = closed ? closed_trims_[trims_head_++] : std::exchange(open_, Trim{});
    ticket.commands_left_out = trim.commands;
    ticket.text_left_out = trim.text;
    ticket.findings_left_out = trim.findings;
    next_begin_ = ticket.end;
    return ticket;
  }
}

}  // namespace karvel::import
