#pragma once
// The element kinds a slot's `font` text can name, one row each: what the
// encoders write, what the renderer reads back, how the preview draws it,
// which messages are guarded and which kinds take a graphic file. Every
// part that needs a fact about a kind asks here, so the preview, the ticket
// code, the printed ticket and the checks cannot drift apart. A new kind is
// one row here and, when its class is new, one encoder.

#include <cstddef>
#include <span>
#include <string_view>

namespace karvel {

// The class decides how a slot's pieces are assembled. `none` is a kind the
// printer has no element for: its slot prints as a kind outside the list
// does, as text in whatever font an earlier slot left.
enum class ElementClass { text, scalable, barcode, qr, graphic, none };

enum class Symbology { interleaved_2_of_5, upc_a, ean_13, code_39, code_128, qr };

enum class GraphicFormat { bmp, pcx, unknown };

// How a linear symbol's data sits in the code after its tag.
enum class Framing {
  delimited,          // between `open` and `close`: ":123:"
  halves,             // "J" six digits "K" six digits "L"
  digit_then_halves,  // the first digit, then as `halves`
};

// The marks of the halves framing.
inline constexpr char half_open = 'J';
inline constexpr char half_middle = 'K';
inline constexpr char half_close = 'L';

// Which way the preview stretches the placeholder row of "X" along the bars.
enum class BarStretch {
  magnification,  // the magnification times the factor replaces the scale
  surface_scale,  // the scale the slot already has, times the factor
};

// A face of the layout preview.
struct ScreenFace {
  std::string_view face;
  bool bold = false;
  bool italic = false;
};

// A resident font as the preview draws it: the text size and the stretch
// that make the screen glyphs match the printer's. The printer model
// derives the font's character cell from the same numbers.
struct ScreenMetrics {
  int text_size = 0;
  double x_factor = 1;
  double y_factor = 1;
};

struct LinearSymbolFacts {
  char letter = 0;  // the tag's first letter: "<f", "<u" ...
  Framing framing = Framing::delimited;
  char open = 0;    // delimited framing only
  char close = 0;
  double preview_factor = 1;
  BarStretch stretch = BarStretch::magnification;
  bool placeholder_per_character = false;  // else one "X" per two characters
};

struct ElementKind {
  std::string_view name;  // as typed into `font`, matched exactly
  ElementClass element_class = ElementClass::none;
  bool offered = true;           // one of the `font` list's entries
  bool ascii_only = false;       // the message rule cuts characters above 127 from the end
  bool takes_graphic_file = false;  // the slot shows its "get graphics" button
  ScreenFace face{"menlo"};      // text and scalable kinds
  ScreenMetrics metrics;         // resident fonts
  int scalable_face = 0;         // n of "<RTFn,s>"
  Symbology symbology = Symbology::code_39;  // barcode and QR kinds
  LinearSymbolFacts bars;        // barcode kinds
  int qr_module_dots = 0;        // per "<X>" dot
  GraphicFormat graphic_format = GraphicFormat::unknown;
  std::string_view graphic_tag;  // "bmp" for "<bmp><Gn>"
};

// What a symbology is, whichever kind prints it: for the renderer that
// draws it, the grader that reads and grades it and the checks that look at
// its data. The libraries' own names for it (zint's, ZXing's) stay with the
// code that calls them.
struct SymbologyFacts {
  Symbology symbology = Symbology::code_39;
  std::string_view name;      // "EAN-13", as findings, grades and refusals name it
  std::size_t digits = 0;     // with the check digit, for a fixed count of digits only (UPC-A, EAN-13); else 0
  bool digits_only = false;   // takes the digits 0 to 9 only
  bool two_widths = false;    // narrow and wide elements only
  bool gs1_retail = false;    // GS1's X-dimension limits at the point of sale apply
  double quiet_before = 10;   // the quiet zones it needs, in modules
  double quiet_after = 10;
};

const SymbologyFacts& symbology_facts(Symbology symbology);

// Every kind, in the order of the `font` list.
std::span<const ElementKind> element_kinds();

// The kind named exactly so, or nullptr for a kind outside the catalogue.
const ElementKind* find_element_kind(std::string_view name);

// The linear symbology whose tag starts with `letter`, or nullptr.
const ElementKind* find_symbol_letter(char letter);

// The scalable font "<RTFn,...>", or nullptr for a number without a face.
const ElementKind* find_scalable_face(int n);

// The graphic kind whose format tag is `tag` ("bmp", or "BMP" as the kind
// is named), or nullptr.
const ElementKind* find_graphic_tag(std::string_view tag);

}  // namespace karvel
