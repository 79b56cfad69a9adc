#include "import/job_import.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "form/copies.h"
#include "form/slot_limits.h"
#include "import/serial_inference.h"
#include "import/ticket_mapper.h"
#include "import/ticket_reader.h"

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

// The rotation a QR slot holds is never sent, yet the slot encoder counts
// it as sent: chosen so that the slot after it sends its own rotation
// exactly when the job did, and always when the printer needs it.
void choose_qr_rotations(std::vector<ImportedSlot>& slots, std::vector<Omission>& omissions) {
  static constexpr std::string_view any_rotation[] = {"0", "180", "-90", "+90"};
  std::string printer = "0";  // what the imported form's code has turned the printer to
  for (std::size_t i = 0; i < slots.size();) {
    const ElementKind* kind = find_element_kind(slots[i].values.font);
    if (kind == nullptr || kind->element_class != ElementClass::qr) {
      printer = slots[i].values.rot;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < slots.size()) {
      const ElementKind* k = find_element_kind(slots[end].values.font);
      if (k == nullptr || k->element_class != ElementClass::qr) break;
      ++end;
    }
    std::string chosen = printer;
    if (end < slots.size()) {
      const ImportedSlot& after = slots[end];
      const bool must_send = printer != after.values.rot;
      if (must_send || after.sends_rotation) {
        if (chosen == after.values.rot) {
          chosen = *std::find_if(std::begin(any_rotation), std::end(any_rotation),
                                 [&](std::string_view r) { return r != after.values.rot; });
        }
      } else {
        chosen = after.values.rot;
      }
    }
    for (std::size_t q = i; q < end; ++q) {
      if (slots[q].values.rot != printer && slots[q].has_element) {
        omissions.push_back({slots[q].element_offset,
                             "QR symbol printed turned " + slots[q].values.rot +
                                 ", a rotation only its own commands select: a QR slot sends none, so it prints turned " +
                                 printer});
      }
      slots[q].values.rot = chosen;
    }
    i = end;
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ImportResult::assignments() const {
  std::vector<std::pair<std::string, std::string>> out{{"copies", std::to_string(copies)}};
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].inc.empty()) out.emplace_back("inc[" + std::to_string(i) + "]", slots[i].inc);
  }
  return out;
}

ImportResult import_job(std::string_view job, const ImportOptions& options) {
  ImportResult result;
  result.dpi = options.dpi;
  result.tlength = options.tlength;
  result.twidth = options.twidth;
  result.ticket = options.ticket;

  TicketReader reader(job);
  TicketMapper mapper(job);
  std::optional<TicketLayout> base;
  std::unique_ptr<SerialInference> run;
  std::optional<std::string> run_ended;  // why the first ticket after the run is no copy
  std::size_t first_left_out = 0, unclosed_at = 0;
  bool unclosed = false;
  std::size_t index = 0;
  while (std::optional<TicketCommands> ticket = reader.next()) {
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
    if (this_ticket == options.ticket) {
      result.ticket_begin = layout.begin;
      result.ticket_end = layout.end;
      run = std::make_unique<SerialInference>(layout);
      base = std::move(layout);
      continue;
    }
    std::optional<std::string> why = ticket->closed ? run->add(layout) : std::optional<std::string>("no <p> ends it");
    if (!why && run->copies() > max_copies) why = "a form makes at most " + std::to_string(max_copies) + " copies";
    if (why) {
      run_ended = std::move(why);
      first_left_out = this_ticket;
      result.omissions.push_back({layout.begin, ""});  // worded once the count is known
    }
  }
  result.tickets_in_job = index;
  if (!base) return result;

  if (unclosed && unclosed_at == result.ticket_begin) {
    base->omissions.push_back({base->end, "no <p> ends this ticket, so the printer would not print it; the imported "
                                          "form's ticket ends with one"});
  }
  if (run_ended) {
    Omission& left_out = result.omissions.back();
    left_out.reason = ticket_span(first_left_out + 1, index) + " not imported: ticket " +
                      std::to_string(first_left_out + 1) + " is no copy of ticket " +
                      std::to_string(options.ticket + 1) + " (" + *run_ended + ")";
  }
  result.copies = run->copies();
  result.serials = run->serials();

  choose_qr_rotations(base->slots, base->omissions);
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
    result.slots[i] = v;
    result.graphics[i] = slot.graphic;
    result.sources.push_back({static_cast<int>(i), slot.begin, slot.end});
  }
  const FieldSlot quiet = quiet_slot(base->slots);
  for (std::size_t i = base->slots.size(); i < result.slots.size(); ++i) {
    result.slots[i] = quiet;
    result.slots[i].row.set_maximum(row_max);
    result.slots[i].column.set_maximum(column_max);
  }
  for (const InferredSerial& serial : result.serials) {
    result.slots[static_cast<std::size_t>(serial.slot)].inc = std::to_string(serial.step);
  }
  result.omissions.insert(result.omissions.end(), base->omissions.begin(), base->omissions.end());
  std::stable_sort(result.omissions.begin(), result.omissions.end(),
                   [](const Omission& a, const Omission& b) { return a.offset < b.offset; });
  return result;
}

FormSnapshot imported_snapshot(const ImportResult& result, const FormSnapshot& current) {
  FormSnapshot s = current;
  for (std::size_t i = 0; i < s.slot_values.size(); ++i) {
    FieldSlot slot = result.slots[i];
    const ElementKind* kind = find_element_kind(slot.font);
    slot.get_file_visible = kind != nullptr && kind->takes_graphic_file;
    s.slot_values[i] = std::move(slot);
  }
  s.settings[static_cast<std::size_t>(Setting::dpi)] = result.dpi;
  s.settings[static_cast<std::size_t>(Setting::twidth)] = result.twidth;
  s.settings[static_cast<std::size_t>(Setting::tlength)] = result.tlength;
  s.settings[static_cast<std::size_t>(Setting::copies)] = std::to_string(result.copies);
  for (std::size_t g = 0; g < s.graphics.size(); ++g) {
    s.graphics[g] = std::make_shared<const std::string>(g < result.graphics.size() ? result.graphics[g] : std::string());
  }
  return s;
}

}  // namespace karvel::import
