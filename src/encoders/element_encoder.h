#pragma once
// One element class's part in the slot encoder's stages: what its kinds do
// at the first dispatch and at the screen-font dispatch, and how the class
// assembles its pieces.

#include <initializer_list>
#include <string_view>

#include "encoders/carried_state.h"
#include "encoders/slot_input.h"
#include "encoders/slot_output.h"
#include "encoders/slot_run.h"
#include "form/element_catalogue.h"

namespace karvel {

class ElementEncoder {
 public:
  virtual ~ElementEncoder() = default;
  virtual void first_dispatch(const SlotInput&, CarriedState&, SlotRun&, SlotOutput&) const {}
  virtual void screen_font(const SlotInput&, CarriedState&, SlotRun&) const {}
  virtual void assemble(const SlotInput&, CarriedState&, SlotRun&, SlotOutput&) const = 0;
};

// The encoder of a catalogued kind's class, or nullptr for a kind outside
// the catalogue or without an element (it is text with no font or
// magnification of its own).
const ElementEncoder* encoder_for_kind(const ElementKind* kind);

// The encoder that assembles a kind's pieces: its own, else the text class's.
const ElementEncoder& assembling_encoder(const ElementKind* kind);

// Appends the pieces, in order, to the slot's code.
void append_pieces(SlotOutput& out, std::initializer_list<std::string_view> pieces);

// The placeholder block of a QR or graphic slot: sets the surface's colour,
// transparency and pen (they stay set after the slot) and draws the outline
// at the slot's position, under the slot's surface scales. Sizes are in
// preview pixels before the 1.86 reduction every block gets.
struct Block {
  Rgb colour;
  int transparency;
  double pen_units;
  double width;
  double height;
};
void draw_block(const SlotInput& in, Surface& surface, SlotOutput& out, const Block& block);

}  // namespace karvel
