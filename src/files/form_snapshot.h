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

struct FormSnapshot {
  std::array<FieldSlot, Form::slot_count> slot_values{};
  std::array<std::string, 6> settings{};  // in the order of `Setting`
  bool usb = false;
  std::array<SharedBytes, Form::graphics_count> graphics{};  // never null
  SharedBytes file_data;                                     // never null
  std::int64_t gwidth = 0;
  std::int64_t gheight = 0;
  std::int64_t file_length = 0;

  bool operator==(const FormSnapshot& other) const;
};

// The form as it is now. Graphics equal to those of `share_with` reuse its
// bytes instead of copying them.
FormSnapshot take_snapshot(const Form& form, const FormSnapshot* share_with = nullptr);

// Writes `snapshot` into `form` behind the guards, every value through the
// setters, and requests a repaint once all are in place: the form ends
// exactly as it was taken. (A slot whose "get graphics" visibility must
// change first runs its kind rule, which asks for a repaint of its own.)
void restore_snapshot(Form& form, const FormSnapshot& snapshot);

}  // namespace karvel
