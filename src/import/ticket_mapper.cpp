#include "import/ticket_mapper.h"

#include <algorithm>
#include <array>
#include <variant>

#include "form/element_catalogue.h"

namespace karvel::import {
namespace {

using render::Command;

constexpr std::array<std::string_view, 4> rotations{"0", "+90", "180", "-90"};  // in the order of Turn

template <typename T>
const T* as(const Command& c) {
  return std::get_if<T>(&c.kind);
}

bool is_element(const Command& c) {
  return as<render::PrintText>(c) || as<render::LinearSymbol>(c) || as<render::QrSymbol>(c) ||
         as<render::Graphic>(c);
}

// Line breaks, tabs and blanks between commands, as hand-written jobs hold them.
bool is_spacing(const Command& c) {
  const auto* text = as<render::PrintText>(c);
  return text != nullptr &&
         std::all_of(text->bytes.begin(), text->bytes.end(), [](char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n'; });
}

// Commands that run back to back as one: text split only by a tag the
// printer skips prints as one run.
std::vector<Command> joined_text(const std::vector<Command>& commands) {
  std::vector<Command> out;
  out.reserve(commands.size());
  for (const Command& c : commands) {
    if (std::holds_alternative<render::PrintTicket>(c.kind)) continue;
    const auto* text = as<render::PrintText>(c);
    if (text != nullptr && !out.empty()) {
      if (auto* before = std::get_if<render::PrintText>(&out.back().kind)) {
        before->bytes += text->bytes;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

// Where each slot's commands start: at every "<RC>", taking the rotation
// commands just before it, which text slots send first. Commands before
// the first "<RC>" that print nothing belong to its slot.
std::vector<std::size_t> group_starts(const std::vector<Command>& commands) {
  std::vector<std::size_t> starts{0};
  bool placed = false, printed = false;  // the group so far has an "<RC>", an element
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (is_element(commands[i]) && !is_spacing(commands[i])) printed = true;
    if (!as<render::MoveTo>(commands[i])) continue;
    if (!placed && !printed) {
      placed = true;
      continue;
    }
    std::size_t start = i;
    while (start > starts.back() + 1 && as<render::Rotate>(commands[start - 1])) --start;
    starts.push_back(start);
    placed = true;
    printed = false;
  }
  return starts;
}

// The message a slot must hold to print `data`: a message ending in "~"
// would print a serial number instead.
std::string message_for(std::string data, std::size_t offset, std::vector<Omission>& omissions) {
  if (!data.empty() && data.back() == '~') {
    while (!data.empty() && data.back() == '~') data.pop_back();
    omissions.push_back({offset, "data ending in '~' cannot be a message (a final '~' asks for a serial number): "
                                 "imported without it"});
  }
  return data;
}

}  // namespace

std::string_view rot_of(render::Turn turn) { return rotations[static_cast<std::size_t>(turn)]; }

bool same_layout(const ImportedSlot& a, const ImportedSlot& b) {
  const FieldSlot& x = a.values;
  const FieldSlot& y = b.values;
  // An empty scale-down repeats the one before it, which can differ between tickets.
  const bool scale_down_alike = x.sd == y.sd || x.sd.empty() || y.sd.empty();
  return x.row.value() == y.row.value() && x.column.value() == y.column.value() && x.font == y.font &&
         x.height == y.height && x.width == y.width && scale_down_alike && x.rot == y.rot &&
         a.graphic == b.graphic && a.has_element == b.has_element;
}

std::string_view TicketMapper::tag_body(std::size_t offset) const {
  const std::size_t close = job_.find('>', offset);
  return job_.substr(offset + 1, close - offset - 1);
}

void TicketMapper::set(Modal& modal, std::string value, std::size_t offset, TicketLayout& out) {
  if (modal.unread) {
    out.omissions.push_back({*modal.unread, "<" + std::string(tag_body(*modal.unread)) +
                                                "> is replaced before anything prints with it: no slot sends it"});
  }
  modal.value = std::move(value);
  modal.unread = offset;
}

void TicketMapper::flush_unread(TicketLayout& out) {
  for (Modal* m : {&resident_, &scalable_, &scale_down_, &module_width_, &graphic_format_, &magnification_, &rotation_,
                   &graphic_place_}) {
    if (!m->unread) continue;
    out.omissions.push_back({*m->unread, "<" + std::string(tag_body(*m->unread)) +
                                             "> changes nothing this ticket prints: no slot sends it"});
    m->unread.reset();
  }
}

// One slot's commands as they are read.
struct TicketMapper::Group {
  ImportedSlot slot;
  bool placed = false;            // an "<RC>" in its commands
  bool graphic_placed = false;    // an "<SP>"
  bool scalable_selected = false; // an "<RTFn,s>"
  std::string scale_down;         // the digits of its own "<SDn>"
  bool spacing_aside = false;     // it holds an element besides spacing

  void place(int row, int column) {
    slot.values.row.set_maximum(row);
    slot.values.row.set_value(row);
    slot.values.column.set_maximum(column);
    slot.values.column.set_value(column);
  }
};

void TicketMapper::ignored(const Command& c, TicketLayout& out) const {
  out.omissions.push_back({c.offset, "<" + std::string(tag_body(c.offset)) + "> is ignored by the printer"});
}

void TicketMapper::apply_setting(const Command& c, Group& group, TicketLayout& out) {
  if (const auto* m = as<render::MoveTo>(c)) {
    group.place(m->row, m->column);
    group.placed = true;
  } else if (const auto* at = as<render::GraphicAt>(c)) {
    graphic_at_ = std::pair{at->row, at->column};
    set(graphic_place_, {}, c.offset, out);
    group.graphic_placed = true;
  } else if (const auto* r = as<render::Rotate>(c)) {
    set(rotation_, std::string(rot_of(r->turn)), c.offset, out);
    group.slot.sends_rotation = true;
  } else if (const auto* f = as<render::ResidentFont>(c)) {
    const ElementKind* kind = find_element_kind(f->name);
    if (kind == nullptr || kind->element_class != ElementClass::text) {
      out.omissions.push_back({c.offset, "resident font <" + f->name +
                                             "> is not one the printer has: imported as F2, which it prints instead"});
      set(resident_, "F2", c.offset, out);
    } else {
      set(resident_, f->name, c.offset, out);
    }
    scalable_.value.clear();
    scalable_.unread.reset();
  } else if (const auto* rtf = as<render::ScalableFont>(c)) {
    const ElementKind* kind = find_scalable_face(rtf->face);
    const std::string_view body = tag_body(c.offset);
    // A face the printer lacks prints in face 1.
    set(scalable_, std::string(kind != nullptr ? kind->name : find_scalable_face(1)->name), c.offset, out);
    scalable_points_ = std::string(body.substr(body.find(',') + 1));
    group.scalable_selected = true;
  } else if (const auto* hw = as<render::Magnify>(c)) {
    if (hw->height < 1 || hw->width < 1) return ignored(c, out);
    set(magnification_, std::string(tag_body(c.offset).substr(2)), c.offset, out);
  } else if (const auto* sd = as<render::ScaleDown>(c)) {
    if (sd->divisor < 1) return ignored(c, out);
    const std::string_view digits = tag_body(c.offset).substr(2);
    // A leading 0 would not come back from a settings file.
    set(scale_down_, digits[0] == '0' ? std::to_string(sd->divisor) : std::string(digits), c.offset, out);
    group.scale_down = scale_down_.value;
  } else if (const auto* x = as<render::ModuleWidth>(c)) {
    if (x->dots < 1) return ignored(c, out);
    set(module_width_, std::string(tag_body(c.offset).substr(1)), c.offset, out);
  } else if (as<render::GraphicFormatTag>(c)) {
    set(graphic_format_, std::string(tag_body(c.offset)), c.offset, out);
  }
}

// A resident-font slot as the printer stands: its font, magnification and scale-down.
void TicketMapper::fill_resident(Group& group) {
  FieldSlot& v = group.slot.values;
  read(resident_);
  read(magnification_);
  read(scale_down_);
  const std::size_t comma = magnification_.value.find(',');
  v.height = magnification_.value.substr(0, comma);
  v.width = magnification_.value.substr(comma + 1);
  v.sd = group.scale_down;
  v.font = resident_.value;
  encoder_resident_ = v.font;
}

void TicketMapper::fill_scalable(Group& group) {
  read(scalable_);
  group.slot.values.font = scalable_.value;
  group.slot.values.height = scalable_points_;
}

void TicketMapper::take_element(const Command& c, Group& group, TicketLayout& out) {
  ImportedSlot& slot = group.slot;
  if (is_spacing(c) && group.spacing_aside) {
    out.omissions.push_back({c.offset, "spacing between commands (" +
                                           std::to_string(as<render::PrintText>(c)->bytes.size()) +
                                           " bytes) not imported: the printer moves the text on by it"});
    return;
  }
  if (const auto* graphic = as<render::Graphic>(c)) {
    if (graphic->bytes.size() < graphic->declared) {
      const std::size_t after_tag = c.offset + tag_body(c.offset).size() + 2;
      const std::size_t held = job_.size() > after_tag ? job_.size() - after_tag : 0;
      out.omissions.push_back({c.offset, "graphic claims " + std::to_string(graphic->declared) +
                                             " bytes, the job holds " + std::to_string(std::min(held, graphic->declared)) +
                                             ": not imported"});
      read(graphic_format_);
      truncated_graphics_.push_back(c.offset);
      return;
    }
    if (graphic_format_.value.empty()) {
      out.omissions.push_back({c.offset, "graphic without <bmp> or <pcx> before it: not imported"});
      return;
    }
  }
  const std::string_view what = as<render::PrintText>(c)      ? "text"
                                : as<render::LinearSymbol>(c) ? "barcode"
                                : as<render::QrSymbol>(c)     ? "QR symbol"
                                                              : "graphic";
  if (slot.has_element) {
    out.omissions.push_back({c.offset, std::string(what) + " after " + slot.element_name + " at byte " +
                                           std::to_string(slot.element_offset) +
                                           " without a position of its own: a slot starts at its own <RC>, not imported"});
    return;
  }
  slot.has_element = true;
  slot.element_offset = c.offset;
  slot.element_name = std::string(what);
  FieldSlot& v = slot.values;
  read(rotation_);
  v.rot = rotation_.value;
  slot.printed_turn =
      static_cast<render::Turn>(std::find(rotations.begin(), rotations.end(), v.rot) - rotations.begin());
  if (const auto* text = as<render::PrintText>(c)) {
    slot.data = text->bytes;
    if (!scalable_.value.empty() && (group.scalable_selected || encoder_resident_.empty())) {
      fill_scalable(group);
    } else {
      // The slot encoder sends no font while its last resident font is
      // unchanged, so the printer keeps a scalable font in force: such a
      // slot holds that resident font and prints in the scalable one.
      const std::string held_resident = encoder_resident_;
      const bool scalable_in_force = !scalable_.value.empty();
      read(scalable_);
      fill_resident(group);
      if (scalable_in_force) v.font = encoder_resident_ = held_resident;
    }
  } else if (const auto* bars = as<render::LinearSymbol>(c)) {
    for (const ElementKind& kind : element_kinds()) {
      if (kind.element_class == ElementClass::barcode && kind.symbology == bars->symbology) v.font = kind.name;
    }
    read(module_width_);
    v.width = module_width_.value.empty() ? "2" : module_width_.value;  // the printer's module before any "<X>"
    v.height = std::string(tag_body(c.offset).substr(2));
    slot.data = bars->data;
    // The letter says whether the bars stand or lie; it wins over the rotation.
    const bool lying = v.rot == "-90" || v.rot == "+90";
    if (bars->ladder != lying) v.rot = bars->ladder ? "+90" : "0";
  } else if (const auto* qr = as<render::QrSymbol>(c)) {
    v.font = "QR" + std::to_string(qr->module_dots);
    read(module_width_);
    v.width = module_width_.value.empty() ? "2" : module_width_.value;
    slot.data = qr->data;
  } else if (const auto* graphic = as<render::Graphic>(c)) {
    read(graphic_format_);
    v.font = std::string(find_graphic_tag(graphic_format_.value)->name);
    slot.graphic = "<" + graphic_format_.value + "><" + std::string(tag_body(c.offset)) + ">" + graphic->bytes;
    if (graphic_at_) group.place(graphic_at_->first, graphic_at_->second);
    read(graphic_place_);
  }
  v.msg = message_for(slot.data, c.offset, out.omissions);
}

// A slot that prints nothing still sends what its commands hold.
void TicketMapper::fill_empty(Group& group) {
  FieldSlot& v = group.slot.values;
  read(rotation_);
  v.rot = rotation_.value;
  if (group.graphic_placed) {
    // A graphic slot without a graphic sends its position and no more.
    read(graphic_place_);
    v.font = graphic_format_.value.empty() ? "BMP" : std::string(find_graphic_tag(graphic_format_.value)->name);
  } else if (group.scalable_selected) {
    fill_scalable(group);
  } else {
    fill_resident(group);
  }
}

TicketLayout TicketMapper::map(const TicketCommands& ticket) {
  TicketLayout out;
  out.begin = ticket.begin;
  out.end = ticket.end;
  out.closed = ticket.closed;
  // The printer's start of every ticket.
  magnification_ = {"1,1", {}};
  rotation_ = {"0", {}};
  graphic_at_.reset();
  graphic_place_ = {};
  encoder_resident_.clear();
  truncated_graphics_.clear();

  const std::vector<Command> commands = joined_text(ticket.commands);
  std::vector<std::size_t> starts = group_starts(commands);
  starts.push_back(commands.size());
  for (std::size_t g = 0; g + 1 < starts.size(); ++g) {
    const auto first = commands.begin() + static_cast<std::ptrdiff_t>(starts[g]);
    const auto last = commands.begin() + static_cast<std::ptrdiff_t>(starts[g + 1]);
    if (first == last) continue;
    Group group;
    ImportedSlot& slot = group.slot;
    slot.begin = first->offset;
    slot.end = last != commands.end() ? last->offset : ticket.end;
    slot.values.sd.clear();
    group.spacing_aside =
        std::any_of(first, last, [](const Command& c) { return is_element(c) && !is_spacing(c); });
    for (auto c = first; c != last; ++c) {
      if (is_element(*c)) {
        take_element(*c, group, out);
      } else {
        apply_setting(*c, group, out);
      }
    }
    if (!slot.has_element) {
      if (g == 0 && !group.placed) continue;  // commands before the first slot: their settings reach the slots after
      fill_empty(group);
      slot.element_offset = slot.begin;
    }
    out.slots.push_back(std::move(slot));
  }
  flush_unread(out);
  // Past the slots a ticket prints, slots that print nothing go first.
  for (std::size_t i = out.slots.size(); i-- > 0 && out.slots.size() > printed_slot_count;) {
    if (!out.slots[i].has_element) out.slots.erase(out.slots.begin() + static_cast<std::ptrdiff_t>(i));
  }
  while (out.slots.size() > printed_slot_count) {
    const ImportedSlot& extra = out.slots.back();
    out.omissions.push_back({extra.element_offset, extra.element_name + ": more elements than the " +
                                                       std::to_string(printed_slot_count) +
                                                       " slots a ticket prints, not imported"});
    out.slots.pop_back();
  }
  // What the reader did not hold of a long ticket.
  out.whole = ticket.whole();
  if (const LeftOut& c = ticket.commands_left_out; c.count > 0) {
    out.omissions.push_back({c.from, std::to_string(c.count) + " commands from here on not imported: the import reads "
                                         "at most " + std::to_string(bounds_.commands) + " of a ticket"});
  }
  if (const LeftOut& t = ticket.text_left_out; t.count > 0) {
    out.omissions.push_back({t.from, std::to_string(t.count) + " bytes of text from here on not imported: the import "
                                         "holds at most " + std::to_string(bounds_.text) +
                                         " bytes of a ticket's text"});
  }
  if (const LeftOut& f = ticket.findings_left_out; f.count > 0) {
    out.omissions.push_back({f.from, std::to_string(f.count) + " more tags from here on that the printer skips or "
                                         "cannot read, not listed"});
  }
  // The printer's own findings: what it skips is not imported either.
  for (const render::Finding& f : ticket.findings) {
    if (std::find(truncated_graphics_.begin(), truncated_graphics_.end(), f.offset) != truncated_graphics_.end()) continue;
    out.omissions.push_back({f.offset, f.message});
  }
  std::stable_sort(out.omissions.begin(), out.omissions.end(),
                   [](const Omission& a, const Omission& b) { return a.offset < b.offset; });
  return out;
}

}  // namespace karvel::import
