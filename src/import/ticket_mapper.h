#pragma once
// One ticket's commands mapped to field slots: each element (a text run, a
// linear symbol, a QR symbol, a graphic) becomes one slot with its
// position, kind, magnification, scale-down, rotation and message, chosen
// so that the slot encoder sends the commands the job holds. The printer's
// lasting state (font, scale-down, module width, graphic format) runs on
// from ticket to ticket as it does in the printer.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/form.h"
#include "import/import_result.h"
#include "import/ticket_reader.h"
#include "render/turn.h"

namespace karvel::import {

// Slots 0 to 17 reach the ticket; slot 18 never does.
inline constexpr std::size_t printed_slot_count = Form::encoded_slot_count;

// The `rot` text of a printer's rotation: "0", "+90", "180", "-90".
std::string_view rot_of(render::Turn turn);

struct ImportedSlot {
  FieldSlot values;
  std::string graphic;  // the slot's graphic command with its bytes, as "get graphics" holds it
  std::string data;     // what the slot prints: its message, framing left out
  std::size_t begin = 0, end = 0;
  bool has_element = false;
  std::size_t element_offset = 0;  // where the element starts
  std::string element_name;        // "text", "barcode" ...
  bool sends_rotation = false;  // the job turns the printer within this slot's bytes
  render::Turn printed_turn = render::Turn::none;  // the rotation the element printed in
};

struct TicketLayout {
  std::vector<ImportedSlot> slots;  // at most printed_slot_count
  std::vector<Omission> omissions;
  std::size_t begin = 0, end = 0;
  bool closed = true;
  bool whole = true;  // every command of the ticket was read (ticket_reader.h)
};

// A slot's values as they differ between tickets of one layout, message
// aside: true when `b` is a copy of `a` but for what it prints.
bool same_layout(const ImportedSlot& a, const ImportedSlot& b);

class TicketMapper {
 public:
  explicit TicketMapper(std::string_view job, TicketBounds bounds = {}) : job_(job), bounds_(bounds) {}

  TicketLayout map(const TicketCommands& ticket);

 private:
  // A command that sets a lasting value, remembered until an element reads it.
  struct Modal {
    std::string value;
    std::optional<std::size_t> unread;  // offset of the command no element has read yet
  };

  struct Group;

  std::string_view tag_body(std::size_t offset) const;
  void ignored(const render::Command& c, TicketLayout& out) const;
  void apply_setting(const render::Command& c, Group& group, TicketLayout& out);
  void take_element(const render::Command& c, Group& group, TicketLayout& out);
  void fill_resident(Group& group);
  void fill_scalable(Group& group);
  void fill_empty(Group& group);
  void set(Modal& modal, std::string value, std::size_t offset, TicketLayout& out);
  void read(Modal& modal) { modal.unread.reset(); }
  void flush_unread(TicketLayout& out);

  std::string_view job_;
  TicketBounds bounds_;  // the reader's, for the words on what it left out
  // Lasting from ticket to ticket.
  Modal resident_{"F2", {}};  // the resident font's kind
  Modal scalable_;            // "RTFn" while a scalable font is in force, else empty
  std::string scalable_points_;
  Modal scale_down_;          // digits of "<SDn>", empty before the first
  Modal module_width_;        // digits of "<Xn>", empty before the first
  Modal graphic_format_;      // the tag of "<bmp>" or "<pcx>", empty before the first
  // Back to their start after every "<p>".
  Modal magnification_{"1,1", {}};  // "h,w" as the tag writes them
  Modal rotation_{"0", {}};         // as `rot` holds it
  std::optional<std::pair<int, int>> graphic_at_;
  Modal graphic_place_;  // the "<SP>" of graphic_at_, read once a graphic slot sends it
  // The slot encoder's last resident font, which it sends again every copy.
  std::string encoder_resident_;
  std::vector<std::size_t> truncated_graphics_;  // their parser findings are said in the import's words
};

}  // namespace karvel::import
