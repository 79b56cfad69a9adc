#include "import/job_import.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "files/form_snapshot.h"
#include "files/graphic_header.h"
#include "form/copies.h"
#include "form/slot_limits.h"
#include "import/serial_inference.h"
#include "import/ticket_mapper.h"
#include "import/ticket_reader.h"
#include "pass/paint_pass.h"

namespace karvel::import {
namespace {


// A slot that prints nothing and changes nothing the slots before it left:
// the slots after the imported ones.
FieldSlot quiet_slot(const std::vector<ImportedSlot>& slots) {
  FieldSlot quiet;
  quiet.sd.clear();
  for (const ImportedSlot& slot : slots) {
    const ElementKind* kind = find_element_kind(slot.values.font);
    if (kind != nullptr && kind->element_class == ElementClass::text) {
      quiet.font = slot.values.font;
      quiet.height = slot.values.height;
      quiet.width = slot.values.width;
    }
  }
  if (!slots.empty()) quiet.rot = slots.back().values.rot;
  return quiet;
}

std::string ticket_span(std::size_t first, std::size_t last) {
  return first == last ? "ticket " + std::to_string(first) : "tickets " + std::to_string(first) + " to " + std::to_string(last);
}

// The tickets left out, from `first` on: to `last` when the job was read
// whole, else as far as it was read.
std::string left_out_span(std::size_t first, std::size_t last, bool read_whole) {
  if (read_whole) return ticket_span(first, last);
  return "tickets " + std::to_string(first) + " onwards (the job read no further than ticket " + std::to_string(last) +
         ")";
}

// The first `listed` omissions by offset, and a line that counts the rest.
void cap_omissions(ImportResult& result, std::size_t listed) {
  if (result.omissions.size() <= listed) return;
  result.omissions_not_listed = result.omissions.size() - listed;
  const std::size_t from = result.omissions[listed].offset;
  result.omissions.resize(listed);
  result.omissions.shrink_to_fit();
  result.omissions.push_back({from, std::to_string(result.omissions_not_listed) +
                                        " more parts not imported from here on, not listed: the list stops at " +
                                        std::to_string(listed)});
}

bool lying(std::string_view rot) { return rot == "-90" || rot == "+90"; }

bool is_class(const ImportedSlot& slot, ElementClass element_class) {
  const ElementKind* kind = find_element_kind(slot.values.font);
  return kind != nullptr && kind->element_class == element_class;
}

// The slot encoder sends a slot's rotation only when it differs from the
// slot before's, and counts a QR slot's rotation as sent though its code
// never carries one. So after a QR slot the rotation that slots hold can
// differ from the one the printer is in. The rotations are chosen here so
// that each slot sends its rotation exactly where the job did and always
// where the printer needs it: the slots that send none after a QR slot
// share one rotation with it, chosen to differ from the next one sent.
void choose_rotations(std::vector<ImportedSlot>& slots, std::vector<Omission>& omissions) {
  static constexpr std::string_view any_rotation[] = {"0", "180", "-90", "+90"};
  std::string held = "0";     // the slot encoder's rotation
  std::string printer = "0";  // the printer's, as the imported form's code turns it
  std::vector<std::size_t> sharing;  // slots whose rotation is still to be chosen
  std::optional<bool> sharing_lies;  // a barcode among them fixes whether it lies
  std::string before_sharing;

  auto settle = [&](std::optional<std::string_view> differ_from) {
    std::vector<std::string_view> candidates{before_sharing};
    candidates.insert(candidates.end(), std::begin(any_rotation), std::end(any_rotation));
    std::string_view chosen = candidates.front();
    for (std::string_view c : candidates) {
      if (differ_from && c == *differ_from) continue;
      if (sharing_lies && lying(c) != *sharing_lies) continue;
      chosen = c;
      break;
    }
    for (std::size_t s : sharing) slots[s].values.rot = std::string(chosen);
    held = std::string(chosen);
    sharing.clear();
    sharing_lies.reset();
  };

  for (std::size_t i = 0; i < slots.size(); ++i) {
    ImportedSlot& slot = slots[i];
    const std::string printed(rot_of(slot.printed_turn));
    if (is_class(slot, ElementClass::qr)) {
      if (slot.has_element && printed != printer) {
        omissions.push_back({slot.element_offset, "QR symbol printed turned " + printed +
                                                      ", a rotation only its own commands select: a QR slot sends "
                                                      "none, so it prints turned " + printer});
      }
      // A QR slot's rotation ties it to no slot before it: the slots that
      // shared one so far settle theirs.
      if (!sharing.empty() && !is_class(slots[sharing.back()], ElementClass::qr)) settle(std::nullopt);
      if (sharing.empty()) before_sharing = held;
      sharing.push_back(i);
      continue;
    }
    const bool barcode = is_class(slot, ElementClass::barcode);
    const bool prints_as_is = !slot.has_element || printed == printer;
    if (!sharing.empty() && !slot.sends_rotation && prints_as_is &&
        !(barcode && sharing_lies && *sharing_lies != lying(slot.values.rot))) {
      if (barcode) sharing_lies = lying(slot.values.rot);
      sharing.push_back(i);
      continue;
    }
    if (!sharing.empty()) settle(slot.values.rot);
    if (!slot.sends_rotation && prints_as_is && (!barcode || lying(held) == lying(slot.values.rot))) {
      slot.values.rot = held;
    }
    if (slot.values.rot != held) printer = slot.values.rot;
    held = slot.values.rot;
  }
  if (!sharing.empty()) settle(std::nullopt);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImportResult::assignments() const {
  std::vector<std::pair<std::string, std::string>> out{{"copies", std::to_string(copies)}};
  for (std::size_t i = 0; i < form_slots.size(); ++i) {
    if (!form_slots[i].inc.empty()) out.emplace_back("inc[" + std::to_string(i) + "]", form_slots[i].inc);
  }
  return out;
}

// The copies are those tickets after K whose layout matched ticket K's, but
// the printer state a copy starts from (a scale-down or font sent by the
// copy before) can make the form's own copy differ from the job's. The
// form's print text is encoded and compared with the job's: copies end
// before the first ticket the form does not print byte for byte.
void keep_copies_the_form_prints(std::string_view job, const std::vector<std::size_t>& begins, std::size_t ticket,
                                 ImportResult& result, std::optional<std::size_t> left_out_at, std::size_t tickets) {
  if (result.copies < 2 || begins.size() <= static_cast<std::size_t>(result.copies)) return;
  Form form;
  restore_snapshot(form, imported_snapshot(result, take_snapshot(form)));
  const std::string printed = paint_pass(form).print_info;
  const std::size_t end = std::min(job.size(), begins[static_cast<std::size_t>(result.copies)]);
  const std::string_view wanted = job.substr(begins.front(), end - begins.front());
  const auto differ = std::mismatch(printed.begin(), printed.end(), wanted.begin(), wanted.end());
  if (differ.first == printed.end() && differ.second == wanted.end()) return;
  const std::size_t at = begins.front() + static_cast<std::size_t>(differ.second - wanted.begin());
  // The copy the first difference falls in; copy 1 is the printed match's to judge.
  std::size_t copy = 0;
  while (copy + 1 < begins.size() && begins[copy + 1] <= at) ++copy;
  if (copy == 0) return;
  result.copies = static_cast<int>(copy);
  const std::size_t first_left_out = ticket + copy;
  Omission left_out{begins[copy], left_out_span(first_left_out + 1, tickets, result.job_read_whole) +
                                      " not imported: ticket " +
                                      std::to_string(first_left_out + 1) + " is no copy of ticket " +
                                      std::to_string(ticket + 1) +
                                      " (the form's copy prints other commands: the printer state it starts from "
                                      "differs)"};
  if (left_out_at) {
    result.omissions[*left_out_at] = std::move(left_out);
  } else {
    result.omissions.push_back(std::move(left_out));
  }
}

ImportResult import_job(std::string_view job, const ImportOptions& options) {
  ImportResult result;
  result.dpi = options.dpi;
  result.tlength = options.tlength;
  result.twidth = options.twidth;
  result.ticket = options.ticket;

  const TicketBounds bounds{options.ticket_commands, options.ticket_text, options.ticket_findings};
  TicketReader reader(job, bounds);
  TicketMapper mapper(job, bounds);
  std::optional<TicketLayout> base;
  std::unique_ptr<SerialInference> run;
  std::optional<std::string> run_ended;  // why the first ticket after the run is no copy
  std::size_t first_left_out = 0, unclosed_at = 0;
  bool unclosed = false;
  std::size_t index = 0;
  std::vector<std::size_t> run_begins;  // where ticket K and its copies start, and the ticket after them
  std::size_t run_end = 0;              // where the last of them ends
  while (std::optional<TicketCommands> ticket = reader.next()) {
    // Past the run nothing more is imported: the tickets are only counted,
    // and not for long.
    if (run_ended && index - first_left_out >= options.count_ahead) {
      result.job_read_whole = false;
      break;
    }
    if (!ticket->closed) {
      // Bytes after the last "<p>": the printer prints no ticket of them.
      const bool prints = std::any_of(ticket->commands.begin(), ticket->commands.end(), [](const render::Command& c) {
        return !std::holds_alternative<render::PrintText>(c.kind) ||
               std::get<render::PrintText>(c.kind).bytes.find_first_not_of(" \t\r\n") != std::string::npos;
      });
      if (!prints && index > 0) {
        if (ticket->end > ticket->begin) {
          result.omissions.push_back({ticket->begin, std::to_string(ticket->end - ticket->begin) +
                                                         " bytes after the last <p> print nothing: not imported"});
        }
        break;
      }
      unclosed = true;
      unclosed_at = ticket->begin;
    }
    const std::size_t this_ticket = index++;
    if (this_ticket < options.ticket || (run_ended && this_ticket > options.ticket)) {
      if (this_ticket < options.ticket) mapper.map(*ticket);  // for the printer's lasting state
      continue;
    }
    TicketLayout layout = mapper.map(*ticket);
    if (!run_ended) run_begins.push_back(ticket->begin);
    if (this_ticket == options.ticket) {
      result.ticket_begin = layout.begin;
      result.ticket_end = layout.end;
      run = std::make_unique<SerialInference>(layout);
      run_end = ticket->end;
      base = std::move(layout);
      continue;
    }
    std::optional<std::string> why;
    if (!ticket->closed) {
      why = "no <p> ends it";
    } else if (!base->whole) {
      why = "ticket " + std::to_string(options.ticket + 1) + " is longer than the import reads, so no ticket is "
            "known to be its copy";
    } else if (!layout.whole) {
      why = "it is longer than the import reads";
    } else if (run->copies() == max_copies) {
      why = "a form makes at most " + std::to_string(max_copies) + " copies";
    } else {
      why = run->add(layout);
    }
    if (!why) run_end = ticket->end;
    if (why) {
      run_ended = std::move(why);
      first_left_out = this_ticket;
      result.omissions.push_back({layout.begin, ""});  // worded once the count is known
    }
  }
  result.tickets_in_job = index;
  if (!base) {
    // Asked for a ticket past the job's last: what was said about the
    // bytes after the last <p> still keeps to the list's length.
    cap_omissions(result, options.omission_list);
    return result;
  }

  result.ticket_whole = base->whole;
  if (unclosed && unclosed_at == result.ticket_begin) {
    result.ticket_unclosed = true;
    base->omissions.push_back({base->end, "no <p> ends this ticket, so the printer would not print it; the imported "
                                          "form's ticket ends with one"});
  }
  std::optional<std::size_t> left_out_at;
  if (run_ended) {
    left_out_at = result.omissions.size() - 1;
    Omission& left_out = result.omissions.back();
    left_out.reason = left_out_span(first_left_out + 1, index, result.job_read_whole) + " not imported: ticket " +
                      std::to_string(first_left_out + 1) + " is no copy of ticket " +
                      std::to_string(options.ticket + 1) + " (" + *run_ended + ")";
  }
  result.copies = run->copies();
  result.serials = run->serials();

  choose_rotations(base->slots, base->omissions);
  const int row_max = row_limit(options.twidth, options.dpi);
  const int column_max = column_limit(options.tlength, options.dpi);
  for (std::size_t i = 0; i < base->slots.size(); ++i) {
    ImportedSlot& slot = base->slots[i];
    FieldSlot& v = slot.values;
    const int row = v.row.value(), column = v.column.value();
    v.row.set_maximum(row_max);
    v.column.set_maximum(column_max);
    if (v.row.value() != row || v.column.value() != column) {
      base->omissions.push_back({slot.begin, "row " + std::to_string(row) + ", column " + std::to_string(column) +
                                                 " lies beyond the slots' reach on this ticket (rows to " +
                                                 std::to_string(std::max(row_max, 0)) + ", columns to " +
                                                 std::to_string(std::max(column_max, 0)) +
                                                 "): moved within it; --size or --dpi gives a larger ticket"});
    }
    result.form_slots[i] = v;
    result.graphics[i] = slot.graphic;
    result.sources.push_back({static_cast<int>(i), slot.begin, slot.end});
  }
  const FieldSlot quiet = quiet_slot(base->slots);
  for (std::size_t i = base->slots.size(); i < result.form_slots.size(); ++i) {
    result.form_slots[i] = quiet;
    result.form_slots[i].row.set_maximum(row_max);
    result.form_slots[i].column.set_maximum(column_max);
  }
  for (const InferredSerial& serial : result.serials) {
    result.form_slots[static_cast<std::size_t>(serial.slot)].inc = std::to_string(serial.step);
  }
  if (run_begins.size() == static_cast<std::size_t>(result.copies)) run_begins.push_back(run_end);
  keep_copies_the_form_prints(job, run_begins, options.ticket, result, left_out_at, index);
  result.omissions.insert(result.omissions.end(), base->omissions.begin(), base->omissions.end());
  std::stable_sort(result.omissions.begin(), result.omissions.end(),
                   [](const Omission& a, const Omission& b) { return a.offset < b.offset; });
  cap_omissions(result, options.omission_list);
  return result;
}

FormSnapshot imported_snapshot(const ImportResult& result, const FormSnapshot& current) {
  FormSnapshot s = current;
  for (std::size_t i = 0; i < s.slot_values.size(); ++i) {
    FieldSlot slot = result.form_slots[i];
    const ElementKind* kind = find_element_kind(slot.font);
    slot.get_file_visible = kind != nullptr && kind->takes_graphic_file;
    s.slot_values[i] = std::move(slot);
  }
  s.settings[static_cast<std::size_t>(Setting::dpi)] = result.dpi;
  s.settings[static_cast<std::size_t>(Setting::twidth)] = result.twidth;
  s.settings[static_cast<std::size_t>(Setting::tlength)] = result.tlength;
  s.settings[static_cast<std::size_t>(Setting::copies)] = std::to_string(result.copies);
  for (std::size_t g = 0; g < s.graphics.size(); ++g) {
    const std::string graphic = g < result.graphics.size() ? result.graphics[g] : std::string();
    if (g >= result.form_slots.size()) continue;
    s.graphics[g] = std::make_shared<const std::string>(graphic);
    // The preview sizes every graphic block by the picture loaded last, as "get graphics" does.
    const std::size_t header_end = graphic.find('>', graphic.find("<G"));
    if (graphic.empty() || header_end == std::string::npos) continue;
    const std::string_view file = std::string_view(graphic).substr(header_end + 1);
    const GraphicSize size = graphic_size(file);
    s.gwidth = size.width;
    s.gheight = size.height;
  }
  return s;
}

}  // namespace karvel::import
