#pragma once
// The state the slot encoder carries from slot to slot, the drawing surface
// and the text shape it draws with, and the values one slot produces.

#include <cmath>
#include <string>
#include <string_view>

#include "form/display_list.h"
#include "form/form.h"

namespace karvel {

// Modal printer state: a command goes into a slot's code only when the slot's
// value differs from the one last produced.
struct EncoderState {
  // Reset before every copy.
  std::string magnification = "<HW1,1>";
  std::string rotation = "<NR>";
  std::string resident_font;
  // Reset once per pass.
  std::string font_command;
  std::string scale_down;
  int text_size = 0;

  void reset_copy() {
    magnification = "<HW1,1>";
    rotation = "<NR>";
    resident_font.clear();
  }
  bool operator==(const EncoderState&) const = default;
};

// The drawing surface's settings. The scales multiply everything drawn after
// them and go back to 1 after every slot; colour, transparency and pen size
// stay as the last QR or graphic slot left them.
struct Surface {
  double scale_x = 1.0;
  double scale_y = 1.0;
  Rgb colour = 0x000000;
  int transparency = 0;
  double pen_size = 1.0;

  // A magnification or scale-down that reads as 0 or infinity leaves no
  // size to draw at (and no position: the text anchor divides by the scale).
  bool drawable() const {
    return std::isfinite(scale_x) && std::isfinite(scale_y) && scale_x != 0.0 && scale_y != 0.0;
  }
};

// The one text shape every slot reuses. Its rotation is never reset: it
// keeps the last of the four rotations seen.
struct TextShape {
  std::string font = "menlo";
  bool bold = false;
  bool italic = false;
  std::string text;
  double rotation = 0.0;
};

// Everything shared by the slots of one pass.
struct PassContext {
  explicit PassContext(Form& f) : form(f) {}

  Form& form;
  double preview_scale = 0.0;
  double size_factor = 0.0;
  int copy_index = 0;
  bool drawing = true;  // only the first copy is drawn; the rest would pile up on it
  std::string* copy_text = nullptr;
  std::string* ticket_code = nullptr;
  DisplayList* preview = nullptr;
  EncoderState state;
  Surface surface;
  TextShape shape;
};

// The values of one slot, cleared when the slot starts.
struct SlotRun {
  int index = 0;
  std::string_view kind;  // the slot's `font` text
  std::string_view msg;   // the message as the slot reads it at its start
  std::string element_class;
  std::string bar_placeholder;
  std::string data_prefix;
  std::string data_suffix;
  std::string barcode_command;
  std::string barcode_height;
  double h_mag = 0.0;  // horizontal magnification
  double v_mag = 0.0;  // vertical magnification
  std::string magnification_piece;
  std::string rotation_piece;
  std::string position;
  std::string graphic_position;
  std::string data_text;
  double qr_module_factor = 0.0;

  const FieldSlot& slot(const PassContext& pass) const { return pass.form.slot(index); }
};

}  // namespace karvel
