#pragma once
// The ticket form: nineteen field slots, the ticket settings and the state
// the window keeps between events. Every write goes through a setter that
// fires the field's change rule exactly as an operator's edit would, so the
// window, the command-line tool and the settings reader share one behaviour.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "form/field_change.h"
#include "form/graphic_bytes.h"
#include "form/slider.h"

namespace karvel {

struct FieldSlot {
  Slider row;     // dots from the ticket's top edge
  Slider column;  // dots from the ticket's left edge
  std::string font = "F2";
  std::string height = "1";
  std::string width = "1";
  std::string sd = "1";
  std::string rot = "0";
  std::string msg;
  std::string inc;
  bool get_file_visible = false;

  bool operator==(const FieldSlot&) const = default;
};

// A slot's text field; row and column are sliders and throw.
std::string& field_text(FieldSlot& slot, SlotField field);
const std::string& field_text(const FieldSlot& slot, SlotField field);

class Form {
 public:
  static constexpr int slot_count = 19;
  static constexpr int encoded_slot_count = 18;  // slot 18 is never encoded
  static constexpr int graphics_count = 20;

  // Design-time defaults; no rule fires.
  Form() = default;

  const FieldSlot& slot(int i) const { return slots_.at(static_cast<std::size_t>(i)); }
  const std::string& text(SlotField field, int slot) const;
  const std::string& setting(Setting s) const;
  bool usb() const { return usb_; }

  // Writes. Each fires the control's rule when the value actually changes:
  // sliders on a value change, msg/font/dpi on a text change, rot on a
  // change. height/width/sd/inc/twidth/tlength fire nothing until a focus
  // loss, like the controls they stand for.
  void set_row(int slot, int value);
  void set_column(int slot, int value);
  void set_row_maximum(int slot, int maximum);
  void set_column_maximum(int slot, int maximum);
  void set_text(SlotField field, int slot, std::string text);
  void set_setting(Setting s, std::string text);
  void set_usb(bool on) { usb_ = on; }

  // The focus-loss rules of height, width, sd, inc, twidth and tlength.
  void lose_focus(SlotField field, int slot);
  void lose_focus(Setting s);

  // "clear fields": every message emptied, slot 18 set to a single space,
  // one repaint request at the end.
  void clear_fields();

  // Window state, read and written by the paint pass, the files and the
  // printer link.
  std::string update;  // "no" silences every rule and the paint pass
  int skip = 0;        // 1 silences the message rule's repaint request
  std::array<GraphicBytes, graphics_count> graphics{};  // per slot, the graphic command with the file's bytes
  std::int64_t gwidth = 0;
  std::int64_t gheight = 0;
  std::string file_data;
  std::int64_t file_length = 0;

  bool updates_silenced() const { return update == "no"; }

  // Observers. The repaint request asks for one paint pass; the change
  // notice tells which value changed.
  void on_repaint_request(std::function<void()> handler) { repaint_handler_ = std::move(handler); }
  void on_change(std::function<void(const FieldChange&)> handler) { change_handler_ = std::move(handler); }
  void request_repaint();

  // The slot limits rules (resolution, width, length changes).
  void recompute_row_limits();
  void recompute_column_limits();

 private:
  std::string& mutable_text(SlotField field, int slot);
  std::string& mutable_setting(Setting s);
  void notify(const FieldChange& change);
  void slot_changed(SlotField field, int slot) { notify(SlotFieldChanged{field, slot}); }

  void row_or_column_rule();
  void font_rule(int slot);
  void msg_rule(int slot);
  void rot_rule();
  void resolution_rule();

  std::array<FieldSlot, slot_count> slots_{};
  std::string dpi_ = "200";
  std::string twidth_ = "3.25";
  std::string tlength_ = "6.0";
  std::string copies_ = "1";
  std::string encoding_ = "ANSI";
  std::string ip_address_ = "127.0.0.1";
  bool usb_ = false;

  std::function<void()> repaint_handler_;
  std::function<void(const FieldChange&)> change_handler_;
};

}  // namespace karvel
