#pragma once

#include <string_view>

#include "encoders/pass_settings.h"
#include "form/form.h"

namespace karvel {

// What one slot's encoding reads: the slot's values, where it stands in the
// pass and the pass's settings. Nothing here can change the form.
struct SlotInput {
  const FieldSlot& slot;
  int index = 0;
  std::string_view msg;      // the message this copy reads (see data_text)
  std::string_view graphic;  // the slot's graphic command with the file's bytes
  int copy_index = 0;
  bool drawing = true;  // only the first copy is drawn; the rest would pile up on it
  const PassSettings& settings;
};

}  // namespace karvel
