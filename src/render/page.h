#pragma once
// A rendered ticket: what one "<p>" prints, as a display list in printer
// dots. The origin is the ticket's top-left corner; x grows along the
// ticket length (the column), y across its width (the row). A painter
// draws the list as it is; it never needs to know the command language.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "form/element_catalogue.h"

namespace karvel::render {

// Quarter turns about an element's anchor, clockwise on the page as in
// the layout preview: "<RR>" is a quarter turn clockwise.
enum class Turn { none, clockwise, half, counter_clockwise };

// A filled black rectangle, already turned; dots.
struct FilledRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// One run of text printed from `x`, `y` (the top-left corner of its first
// character cell before turning). `cell_width` and `cell_height` are one
// character's box in dots with magnification and scale-down applied, so a
// painter can scale its glyphs to fill them.
struct TextRun {
  std::string text;            // UTF-8; characters are code points
  std::string font;            // "F2" ... or "RTF3"
  std::string face;            // the screen face the preview uses for it
  double x = 0, y = 0;
  double cell_width = 0, cell_height = 0;  // dots, per character
  double point_size = 0;       // scalable faces only; 0 for resident fonts
  double scale_x = 1, scale_y = 1;  // "<HW>" divided by "<SD>"
  bool bold = false;
  bool italic = false;
  Turn turn = Turn::none;
  std::size_t characters = 0;  // code points in `text`
};

// A 1-bit picture printed one dot per pixel; `dark` holds width × height
// values, row by row from the top, true for a black dot.
struct Bitmap {
  double x = 0, y = 0;  // the anchor: the picture's top-left before turning
  int width = 0, height = 0;
  std::vector<bool> dark;
  Turn turn = Turn::none;
};

// A graphic that could not be decoded shows as the outline of a box.
struct OutlineBox {
  double x = 0, y = 0, width = 0, height = 0;
  double line = 1;  // dots
};

using PageItem = std::variant<FilledRect, TextRun, Bitmap, OutlineBox>;

// What kind of thing did not print as written. A reader of findings sorts
// them by this, never by their words, which may be reworded.
enum class FindingKind {
  malformed_tag,        // a '<' that starts no tag, an unknown or malformed tag
  job_cut_short,        // the job ends inside a tag or a graphic
  unframed_symbol,      // barcode data without its framing, QR data not in braces
  graphic_too_large,    // a graphic larger than the renderer takes
  unknown_font,         // a resident font the printer does not have
  value_ignored,        // magnification, scale-down or module width 0
  symbol_refused,       // the symbol cannot be made from its data
  symbol_data_too_long, // the symbol cannot hold its data
  graphic_undecodable,  // the graphic's bytes are no picture
  beyond_edge,          // print beyond the ticket's edge, clipped
  ticket_overfull,      // more drawing on one ticket than a ticket holds
  unclosed_ticket,      // the last ticket has no "<p>"
  // What the rasteriser could not draw as written (raster/page_raster.h):
  missing_glyph,        // a character the face has no glyph for: its missing-glyph box prints
  face_not_found,       // a face that is not installed: another prints, said once per process
  text_too_large,       // a glyph too large to draw from its outline: a box prints
};

// Something in the job that did not print as written: an unknown or
// malformed tag, a symbol that could not be encoded, a graphic that could
// not be decoded, print beyond the ticket's edge.
struct Finding {
  std::size_t offset = 0;  // byte offset in the print text
  std::string message;
  FindingKind kind = FindingKind::malformed_tag;
  // For a refused symbol or graphic: the encoder's or decoder's own words,
  // which `message` quotes after its own.
  std::string cause{};
};

// A barcode or QR symbol as it was placed: which items drew its bars, and
// where the whole symbol lies before the ticket's edge clipped it, so a
// grader can read it back from the dots.
struct PlacedSymbol {
  Symbology symbology = Symbology::code_39;
  std::string data;
  int module_dots = 1;  // dots, one module across
  Turn turn = Turn::none;  // the bars read left to right once turned back
  FilledRect bounds;  // dots: its bars, turned, before clipping
  // Dots: the position in force when its command drew it, the point it is
  // turned about. A slot draws its symbol from the same point in every
  // copy, however long the data makes it.
  double anchor_x = 0, anchor_y = 0;
  std::size_t first_item = 0, item_count = 0;  // its bars in Page::items
  std::size_t offset = 0;  // of the command that drew it
};

struct Page {
  int width = 0;   // dots along the ticket length
  int height = 0;  // dots across the ticket width
  std::vector<PageItem> items;
  // For each item, the byte offset in the print text of the command that
  // made it, so a checker can tell which part of the job drew what.
  std::vector<std::size_t> item_offsets;
  bool closed = true;  // false for a last ticket that no "<p>" ends
  // The byte offset just past the "<p>" that ended it; for a last ticket
  // that none ends, the largest offset. The next ticket starts here.
  std::size_t end = SIZE_MAX;
  // Every barcode and QR symbol drawn, in the order they were printed.
  std::vector<PlacedSymbol> symbols;
};

struct RenderResult {
  std::vector<Page> pages;
  std::vector<Finding> findings;
};

}  // namespace karvel::render
