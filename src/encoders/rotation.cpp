#include "encoders/rotation.h"

#include <utility>

#include "form/val.h"

namespace karvel {

void apply_rotation(PassContext& pass, SlotRun& run) {
  std::string previous = pass.state.rotation;
  const FieldSlot& slot = run.slot(pass);
  const std::string& rot = slot.rot;
  bool barcode = run.element_class == "barcode";
  bool quarter_turn = rot == "-90" || rot == "+90";
  run.barcode_command.clear();
  if (barcode && (rot == "0" || rot == "180")) run.barcode_command = "P";
  if (barcode && quarter_turn) run.barcode_command = "L";

  // The printer's angles as the preview has always used them, not exact pi.
  if (rot == "0") {
    pass.state.rotation = "<NR>";
    pass.shape.rotation = 0.0;
  } else if (rot == "-90") {
    pass.state.rotation = "<RL>";
    pass.shape.rotation = -1.570795;
  } else if (rot == "+90") {
    pass.state.rotation = "<RR>";
    pass.shape.rotation = 1.570795;
  } else if (rot == "180") {
    pass.state.rotation = "<RU>";
    pass.shape.rotation = 3.14159;
  }
  if (quarter_turn) {
    if (barcode) {
      pass.surface.scale_y = val(slot.width);
      pass.surface.scale_x = val(slot.height);
    }
    std::swap(run.h_mag, run.v_mag);
  }
  run.rotation_piece = previous == pass.state.rotation ? std::string() : pass.state.rotation;
}

}  // namespace karvel
