#pragma once

#include <string>
#include <string_view>

#include "form/element_catalogue.h"

namespace karvel {

// The values of one slot, cleared when the slot starts.
struct SlotRun {
  std::string_view kind;    // the slot's `font` text
  std::string_view msg;     // the message as the slot reads it at its start
  std::string_view height;  // the height text, as the slot's writes leave it
  const ElementKind* element = nullptr;  // the kind's catalogue row; nullptr outside the catalogue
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
};

}  // namespace karvel
