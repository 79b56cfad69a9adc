#pragma once
// The whole form as one value: every slot, every setting, the window state
// the files and the paint pass read, and the graphics. Taken for the form
// history and the session store; restored through the form's setters.
// Graphic bytes are shared between snapshots, so a long history holds each
// graphic once.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "form/form.h"

namespace karvel {

using SharedBytes = std::shared_ptr<const std::string>;

struct SlotSnapshot {
  int row = 0;
  int row_maximum = 0;
  int column = 0;
  int column_maximum = 0;
  std::string font;
  std::string height;
  std::string width;
  std::string sd;
  std::string rot;
  std::string msg;
  std::string inc;
  bool get_file_visible = false;

  bool operator==(const SlotSnapshot&) const = default;
};

struct FormSnapshot {
  std::array<SlotSnapshot, Form::slot_count> slotValues{};
  std::array<std::string, 6> settings{};  // in the order of `Setting`
  bool usb = false;
  std::array<SharedBytes, Form::graphics_count> graphics{};  // never null
  SharedBytes file_data;                                     // never null
  std::int64_t gwidth = 0;
  std::int64_t gheight = 0;
  std::int64_t file_length = 0;

  bool operator==(const FormSnapshot& other) const;
};

// The form as it is now. Graphics equal to those of `shareWith` reuse its
// bytes instead of copying them.
FormSnapshot takeSnapshot(const Form& form, const FormSnapshot* shareWith = nullptr);

// Writes `snapshot` into `form` behind the guards, every value through the
// setters, and requests one repaint: the form ends exactly as it was taken.
void restoreSnapshot(Form& form, const FormSnapshot& snapshot);

}  // namespace karvel
