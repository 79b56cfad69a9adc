/*
 * Encodes linear barcode slots in three steps that the slot encoder calls in order. first_dispatch
 * sets the text size and magnification, and puts a row of "X" in the shape text as the preview.
 * screen_font stretches that preview along the bars and puts '<' and the symbology letter before
 * the barcode command. It then frames the data either with the open and close characters or by
 * cutting it into halves. assemble joins the pieces into the slot's code.
 */
#include "encoders/barcode_encoder.h"

#include "form/utf8.h"
#include "form/val.h"

namespace karvel {

std::string bar_placeholder(const LinearSymbolFacts& bars, std::string_view msg) {
  std::size_t n = utf8::length(msg);
  // With 5 message characters, a per-character symbology gets 6 X and the others 5/2+1 = 3.
  std::size_t count = bars.placeholder_per_character ? n + 1 : n / 2 + 1;
  return std::string(count, 'X');
}

std::string barcode_data_text(const LinearSymbolFacts& bars, std::string_view data) {
  std::string out;
  // Delimited data is returned unchanged; its open and close characters are added as prefix and
  // suffix in screen_font.
  if (bars.framing == Framing::delimited) return out.assign(data);
  // EAN-13's first digit stands before the halves.
  const std::size_t first = bars.framing == Framing::digit_then_halves ? 1 : 0;
  // For 13 digits with the first digit stood apart, the data splits as 1, 6 and 6 digits around
  // the three half markers; without it the split is 0, 6 and 6.
  out.append(utf8::mid(data, 0, first)).push_back(half_open);
  out.append(utf8::mid(data, first, 6)).push_back(half_middle);
  out.append(utf8::mid(data, first + 6, 6)).push_back(half_close);
  return out;
}

void BarcodeEncoder::first_dispatch(const SlotInput& in, CarriedState& carry, SlotRun& run, SlotOutput&) const {
  carry.state.text_size = 4;
  // A slot width of "2" gives "<X2>".
  carry.state.magnification.assign("<X").append(in.slot.width).append(">");
  run.barcode_height = run.height;
  carry.shape.text = bar_placeholder(run.element->bars, run.msg);
}

void BarcodeEncoder::screen_font(const SlotInput&, CarriedState& carry, SlotRun& run) const {
  const LinearSymbolFacts& bars = run.element->bars;
  // Stretch the placeholder along the bars' run: vertically for a quarter turn.
  bool vertical = run.barcode_command == "L";
  Surface& surface = carry.surface;
  // A magnification stretch replaces the scale with the slot's magnification times the preview
  // factor. Any other stretch multiplies the scale already on the surface.
  if (bars.stretch == BarStretch::magnification) {
    if (vertical) {
      surface.scale_y = run.v_mag * bars.preview_factor;
    } else {
      surface.scale_x = run.h_mag * bars.preview_factor;
    }
  } else if (vertical) {
    surface.scale_y *= bars.preview_factor;
  } else {
    surface.scale_x *= bars.preview_factor;
  }
  // The command becomes '<', the letter, then the old command: for example "L" becomes "<" +
  // letter + "L".
  run.barcode_command.insert(0, {'<', bars.letter});
  run.data_prefix = ">";
  run.data_suffix.clear();
  if (bars.framing == Framing::delimited) {
    run.data_prefix.push_back(bars.open);
    run.data_suffix.push_back(bars.close);
  } else {
    run.data_text = barcode_data_text(bars, run.data_text);
  }
}

void BarcodeEncoder::assemble(const SlotInput&, CarriedState&, SlotRun& run, SlotOutput& out) const {
  append_pieces(out, {run.position, run.magnification_piece, run.rotation_piece, run.barcode_command,
                      run.barcode_height, run.data_prefix, run.data_text, run.data_suffix});
}

}  // namespace karvel
