#pragma once

#include <string>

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

}  // namespace karvel
