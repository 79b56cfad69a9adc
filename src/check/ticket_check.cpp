#include "check/ticket_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "check/keep_clear.h"
#include "check/render_findings.h"
#include "check/slot_checks.h"
#include "encoders/serial_numbers.h"
#include "form/form.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "render/turn.h"

namespace karvel::check {
namespace {

// The part of the page an element covers, in dots.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  void take(const Box& b) {
    left = std::min(left, b.left);
    top = std::min(top, b.top);
    right = std::max(right, b.right);
    bottom = std::max(bottom, b.bottom);
  }
  // A text's box holds its whole character cell, with room above and below
  // the letters, so lines set close together touch without their print
  // meeting: an overlap counts only past a tenth of the smaller element,
  // across and down alike.
  bool overlaps(const Box& b) const {
    const double across = std::min(right, b.right) - std::max(left, b.left);
    const double down = std::min(bottom, b.bottom) - std::max(top, b.top);
    const double narrower = std::min(right - left, b.right - b.left);
    const double lower = std::min(bottom - top, b.bottom - b.top);
    return across > 0 && down > 0 && across > 0.1 * narrower && down > 0.1 * lower;
  }
};

Box box_of(const render::FilledRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

Box box_of(const render::PageItem& item) {
  struct Visitor {
    Box operator()(const render::FilledRect& r) const { return box_of(r); }
    Box operator()(const render::TextRun& t) const {
      const render::FilledRect local{0, 0, t.cell_width * static_cast<double>(t.characters), t.cell_height};
      return box_of(render::turned(local, t.x, t.y, t.turn));
    }
    Box operator()(const render::Bitmap& b) const {
      const render::FilledRect local{0, 0, static_cast<double>(b.width), static_cast<double>(b.height)};
      return box_of(render::turned(local, b.x, b.y, b.turn));
    }
    Box operator()(const render::OutlineBox& o) const { return {o.x, o.y, o.x + o.width, o.y + o.height}; }
  };
  return std::visit(Visitor{}, item);
}

// The first copy's print text, and where each slot's code lies in it.
struct FirstCopyView {
  std::string_view job;
  const SlotRanges& ranges;
};

std::optional<int> slot_at(const FirstCopyView& copy, std::size_t offset) {
  for (std::size_t i = 0; i < copy.ranges.size(); ++i) {
    if (offset >= copy.ranges[i].begin && offset < copy.ranges[i].end) return static_cast<int>(i);
  }
  return std::nullopt;
}

bool has_error_for(const std::vector<TicketFinding>& findings, int slot) {
  return std::any_of(findings.begin(), findings.end(),
                     [slot](const TicketFinding& f) { return f.slot == slot && f.severity() == Severity::error; });
}

using SlotFlags = std::array<bool, Form::encoded_slot_count>;

// The renderer's findings by their kind. Its edge findings only mark the
// slot: the extents below say how far, where the page still shows it (a
// symbol is clipped to the page, so its part outside is not there to
// measure).
void take_render_findings(const render::RenderResult& rendered, const FirstCopyView& copy,
                          std::vector<TicketFinding>& findings, SlotFlags& cut_off) {
  for (const render::Finding& f : rendered.findings) {
    const int slot = slot_at(copy, f.offset).value_or(-1);
    TicketFinding finding = from_render_finding(f, slot);
    if (f.kind == render::FindingKind::beyond_edge) {
      if (slot >= 0) cut_off[static_cast<std::size_t>(slot)] = true;
      continue;
    }
    // A slot whose data was already found wrong needs no second word on its symbol.
    const bool symbol = f.kind == render::FindingKind::symbol_refused ||
                        f.kind == render::FindingKind::symbol_data_too_long;
    if (symbol && has_error_for(findings, slot)) continue;
    findings.push_back(std::move(finding));
  }
}

// What the printed picture could not draw as written: its text goes
// through the same glyphs as every picture of the ticket.
void take_raster_findings(const render::RenderResult& rendered, const FirstCopyView& copy,
                          std::vector<TicketFinding>& findings) {
  if (rendered.pages.empty()) return;
  for (const render::Finding& f : raster::rasterise(rendered.pages.front()).findings) {
    findings.push_back(from_render_finding(f, slot_at(copy, f.offset).value_or(-1)));
  }
}

std::string dots(double d) { return std::to_string(static_cast<long long>(std::ceil(d))); }

// How far a slot's elements reach past the ticket, on the side where they
// reach furthest.
std::optional<std::string> beyond_ticket(const Box& b, const render::Page& page) {
  struct Side {
    double by;
    const char* text;
  };
  const std::array<Side, 4> sides = {{{b.right - page.width, "right"},
                                      {b.bottom - page.height, "bottom"},
                                      {-b.left, "left"},
                                      {-b.top, "top"}}};
  const Side* worst = &sides[0];
  for (const Side& s : sides) {
    if (s.by > worst->by) worst = &s;
  }
  if (worst->by < 0.5) return std::nullopt;  // half a dot is rounding, not print lost
  return "extends " + dots(worst->by) + " dots beyond the ticket's " + worst->text + " edge and is cut off";
}

void check_geometry(const render::RenderResult& rendered, const FirstCopyView& copy, const SlotFlags& cut_off,
                    std::vector<TicketFinding>& findings) {
  if (rendered.pages.empty()) return;
  const render::Page& page = rendered.pages.front();
  std::array<std::optional<Box>, Form::encoded_slot_count> boxes;
  for (std::size_t i = 0; i < page.items.size() && i < page.item_offsets.size(); ++i) {
    const std::optional<int> slot = slot_at(copy, page.item_offsets[i]);
    if (!slot) continue;
    auto& box = boxes[static_cast<std::size_t>(*slot)];
    const Box item = box_of(page.items[i]);
    if (box) box->take(item);
    else box = item;
  }
  for (int s = 0; s < Form::encoded_slot_count; ++s) {
    const auto& box = boxes[static_cast<std::size_t>(s)];
    std::optional<std::string> beyond;
    if (box) beyond = beyond_ticket(*box, page);
    if (!beyond && cut_off[static_cast<std::size_t>(s)]) {
      beyond = box ? "extends beyond the ticket's edge and is cut off" : "lies wholly beyond the ticket's edge";
    }
    if (beyond) findings.push_back({s, FindingKind::beyond_ticket, *beyond});
    if (!box) continue;
    for (int earlier = 0; earlier < s; ++earlier) {
      const auto& other = boxes[static_cast<std::size_t>(earlier)];
      if (other && box->overlaps(*other)) {
        findings.push_back({s, FindingKind::overlap, "overlaps slot " + std::to_string(earlier)});
      }
    }
  }
}

// A ticket larger than a printer prints is refused before anything is
// drawn: its page alone could take gigabytes.
std::optional<TicketFinding> ticket_not_drawn(const render::TicketGeometry& geometry) {
  const std::optional<std::string> beyond = render::size_beyond_printer(geometry);
  if (!beyond) return std::nullopt;
  return TicketFinding{-1, FindingKind::ticket_too_large, *beyond + ": nothing drawn"};
}

}  // namespace

std::string_view severity_name(Severity severity) {
  return severity == Severity::error ? "error" : "warning";
}

std::vector<TicketFinding> check_ticket(const Form& form) {
  const FirstCopy first = encode_first_copy(form);
  return check_ticket(form, first.job, first.slot_ranges);
}

std::vector<TicketFinding> check_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges) {
  return check_ticket(form, first_copy, slot_ranges, {});
}

std::vector<TicketFinding> check_ticket(const Form& form, const std::vector<stock::KeepClearArea>& keep_clear) {
  const FirstCopy first = encode_first_copy(form);
  return check_ticket(form, first.job, first.slot_ranges, keep_clear);
}

std::vector<TicketFinding> check_ticket(const Form& form, std::string_view first_copy, const SlotRanges& slot_ranges,
                                        const std::vector<stock::KeepClearArea>& keep_clear) {
  std::vector<TicketFinding> findings;
  for (int x = 0; x < Form::encoded_slot_count; ++x) {
    const FieldSlot& slot = form.slot(x);
    const std::string data = data_text(slot.msg, slot.inc, 0).text;
    const SlotFacts facts{x, slot.font, data, slot.msg, form.setting(Setting::encoding),
                          form.graphics.at(static_cast<std::size_t>(x))};
    check_slot(facts, findings);
  }
  const render::TicketGeometry geometry = render::geometry_of(form);
  if (std::optional<TicketFinding> refused = ticket_not_drawn(geometry)) {
    findings.push_back(std::move(*refused));
  } else {
    const FirstCopyView copy{first_copy, slot_ranges};
    const render::RenderResult rendered = render::render_job(copy.job, geometry);
    SlotFlags cut_off{};
    take_render_findings(rendered, copy, findings, cut_off);
    take_raster_findings(rendered, copy, findings);
    check_geometry(rendered, copy, cut_off, findings);
    if (!rendered.pages.empty()) {
      check_keep_clear(rendered.pages.front(), [&copy](std::size_t offset) { return slot_at(copy, offset); },
                       keep_clear, findings);
    }
  }
  std::stable_sort(findings.begin(), findings.end(), [](const TicketFinding& a, const TicketFinding& b) {
    if (a.slot != b.slot) return a.slot < b.slot;
    return a.severity() == Severity::error && b.severity() == Severity::warning;
  });
  return findings;
}

std::vector<TicketFinding> check_job(std::string_view job, const render::TicketGeometry& geometry) {
  if (std::optional<TicketFinding> refused = ticket_not_drawn(geometry)) return {std::move(*refused)};
  constexpr std::size_t piece = 1 << 16;
  render::TicketStream stream(geometry);
  render::RenderResult kept;  // every finding, and the first ticket
  auto take = [&kept](render::RenderResult result) {
    if (kept.pages.empty() && !result.pages.empty()) kept.pages.push_back(std::move(result.pages.front()));
    for (render::Finding& f : result.findings) kept.findings.push_back(std::move(f));
  };
  for (std::size_t at = 0; at < job.size(); at += piece) take(stream.push(job.substr(at, piece)));
  take(stream.finish());

  const SlotRanges no_slots{};
  const FirstCopyView copy{job, no_slots};
  std::vector<TicketFinding> findings;
  // Without slots the edge is said as the renderer says it.
  for (const render::Finding& f : kept.findings) {
    if (f.kind == render::FindingKind::beyond_edge) {
      findings.push_back({-1, FindingKind::beyond_ticket, f.message});
    }
  }
  SlotFlags cut_off{};
  take_render_findings(kept, copy, findings, cut_off);
  take_raster_findings(kept, copy, findings);
  std::stable_sort(findings.begin(), findings.end(), [](const TicketFinding& a, const TicketFinding& b) {
    return a.severity() == Severity::error && b.severity() == Severity::warning;
  });
  return findings;
}

bool has_errors(const std::vector<TicketFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const TicketFinding& f) { return f.severity() == Severity::error; });
}

}  // namespace karvel::check
