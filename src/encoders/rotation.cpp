/*
 * Turns a slot's rotation text into the modal printer rotation command, the preview text angle and
 * a barcode's orientation letter, and writes the rotation piece only when the command changed.
 */
#include "encoders/rotation.h"

#include <utility>

#include "form/val.h"

namespace karvel {

void apply_rotation(const SlotInput& in, CarriedState& carry, SlotRun& run) {
  // Copied before any change, so that a repeated rotation leaves the piece empty.
  std::string previous = carry.state.rotation;
  const FieldSlot& slot = in.slot;
  const std::string& rot = slot.rot;
  bool barcode = run.element != nullptr && run.element->element_class == ElementClass::barcode;
  bool quarter_turn = rot == "-90" || rot == "+90";
  run.barcode_command.clear();
  // Any rot text other than the four leaves the letter empty and the rotation unchanged.
  if (barcode && (rot == "0" || rot == "180")) run.barcode_command = "P";
  if (barcode && quarter_turn) run.barcode_command = "L";

  // The printer's angles as the preview has always used them, not exact pi.
  if (rot == "0") {
    carry.state.rotation = "<NR>";
    carry.shape.rotation = 0.0;
  } else if (rot == "-90") {
    carry.state.rotation = "<RL>";
    carry.shape.rotation = -1.570795;
  } else if (rot == "+90") {
    carry.state.rotation = "<RR>";
    carry.shape.rotation = 1.570795;
  } else if (rot == "180") {
    carry.state.rotation = "<RU>";
    carry.shape.rotation = 3.14159;
  }
  // A quarter turn swaps the axes: 2 wide by 3 high becomes 3 by 2.
  if (quarter_turn) {
    if (barcode) {
      carry.surface.scale_y = val(slot.width);
      carry.surface.scale_x = val(run.height);
    }
    std::swap(run.h_mag, run.v_mag);
  }
  run.rotation_piece = previous == carry.state.rotation ? std::string() : carry.state.rotation;
}

}  // namespace karvel
