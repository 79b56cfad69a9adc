/*
 * Holds the compile-time table of element kinds and the symbology facts, built by small constexpr
 * helpers that start from a default kind and fill only the fields their class uses. Each kind
 * lookup walks the table in order through find_first and returns a pointer to the first matching
 * row, or nullptr. The pointers refer to the static array, so they stay valid for the program's
 * life. symbology_facts always returns a row.
 */
#include "form/element_catalogue.h"

#include <array>

namespace karvel {
namespace {

constexpr ElementKind kind_of(std::string_view name, ElementClass element_class) {
  // Every field a helper does not set keeps its ElementKind default, for example offered true and
  // the menlo face.
  ElementKind k{};
  k.name = name;
  k.element_class = element_class;
  return k;
}

// A resident font; all but F13 cannot print characters above code 127.
constexpr ElementKind resident(std::string_view name, ScreenFace face, ScreenMetrics metrics, bool ascii_only) {
  ElementKind k = kind_of(name, ElementClass::text);
  k.ascii_only = ascii_only;
  k.face = face;
  k.metrics = metrics;
  return k;
}

constexpr ElementKind scalable(std::string_view name, int n, ScreenFace face) {
  ElementKind k = kind_of(name, ElementClass::scalable);
  k.face = face;
  k.scalable_face = n;
  return k;
}

constexpr ElementKind barcode(std::string_view name, Symbology symbology, LinearSymbolFacts bars) {
  ElementKind k = kind_of(name, ElementClass::barcode);
  k.symbology = symbology;
  k.bars = bars;
  return k;
}

constexpr ElementKind qr(std::string_view name, int module_dots) {
  ElementKind k = kind_of(name, ElementClass::qr);
  k.symbology = Symbology::qr;
  k.qr_module_dots = module_dots;
  return k;
}

constexpr ElementKind graphic(std::string_view name, GraphicFormat format, std::string_view tag) {
  ElementKind k = kind_of(name, ElementClass::graphic);
  k.takes_graphic_file = true;
  k.graphic_format = format;
  k.graphic_tag = tag;
  return k;
}

// Each row gives symbology, name, fixed digit count (0 when variable), digits only, two widths,
// GS1 retail, then quiet zones before and after in modules. UPC-A, for instance, is 12 digits,
// digits only and retail, with 9 modules on each side.
constexpr std::array<SymbologyFacts, 6> symbologies = {{
    {Symbology::interleaved_2_of_5, "Interleaved 2 of 5", 0, true, true, false, 10, 10},
    {Symbology::upc_a, "UPC-A", 12, true, false, true, 9, 9},
    {Symbology::ean_13, "EAN-13", 13, true, false, true, 11, 7},
    {Symbology::code_39, "Code 39", 0, false, true, false, 10, 10},
    {Symbology::code_128, "Code 128", 0, false, false, false, 10, 10},
    {Symbology::qr, "QR", 0, false, false, false, 4, 4},
}};

// Kinds that show the "get graphics" button when typed, though the list
// does not offer them and the printer has no element for them.
constexpr ElementKind typed_graphic(std::string_view name) {
  ElementKind k = kind_of(name, ElementClass::none);
  k.offered = false;
  k.takes_graphic_file = true;
  return k;
}

constexpr bool guarded = true;

// Resident rows give the screen face as {face, bold, italic} and the metrics as {text size, x
// factor, y factor}. Barcode rows give tag letter, framing, open and close marks, preview factor,
// stretch and placeholder mode. Row order is what element_kinds reports, and find_first returns
// the earliest match.
constexpr std::array kinds = {
    // Screen faces sized so the preview's glyphs match the printer's.
    resident("F2", {"courier new", true, false}, {7, 1.22, 1.4}, guarded),
    resident("F3", {"menlo", false, false}, {12, 1.48, 1.36}, guarded),
    resident("F6", {"menlo", false, false}, {22, 1.34, 1.3}, guarded),
    resident("F9", {"menlo", false, false}, {11, 1, 1}, guarded),
    resident("F10", {"courier", true, false}, {24, 1.021, 1}, guarded),
    resident("F11", {"courier new", false, true}, {27, 0.84, 0.92}, guarded),
    resident("F12", {"menlo", true, false}, {39, 1.05, 1.2}, guarded),
    resident("F13", {"courier", false, false}, {13, 1.35, 1.37}, !guarded),
    scalable("RTF1", 1, {"comic sans MS", false, false}),
    scalable("RTF2", 2, {"comic sans MS", false, false}),
    scalable("RTF3", 3, {"verdana", false, false}),
    scalable("RTF4", 4, {"verdana", false, false}),
    scalable("RTF5", 5, {"verdana", false, false}),
    scalable("RTF6", 6, {"verdana", false, false}),
    scalable("RTF7", 7, {"menlo", false, false}),
    scalable("RTF8", 8, {"menlo", true, false}),
    scalable("RTF9", 9, {"menlo", false, true}),
    scalable("RTF10", 10, {"menlo", true, true}),
    barcode("I25", Symbology::interleaved_2_of_5,
            {'f', Framing::delimited, ':', ':', 3.05, BarStretch::magnification, false}),
    barcode("UPC", Symbology::upc_a, {'u', Framing::halves, 0, 0, 2.8, BarStretch::surface_scale, false}),
    barcode("EAN13", Symbology::ean_13,
            {'e', Framing::digit_then_halves, 0, 0, 2.8, BarStretch::surface_scale, false}),
    barcode("code39", Symbology::code_39, {'n', Framing::delimited, '*', '*', 3.1, BarStretch::magnification, true}),
    barcode("code128", Symbology::code_128,
            {'o', Framing::delimited, '^', '^', 2.93, BarStretch::surface_scale, true}),
    qr("QR4", 4),
    qr("QR6", 6),
    qr("QR8", 8),
    graphic("BMP", GraphicFormat::bmp, "bmp"),
    graphic("PCX", GraphicFormat::pcx, "pcx"),
    typed_graphic("JPG"),
    typed_graphic(" JPEG"),  // with its leading blank, as typed kinds are matched exactly
};

template <typename Match>
const ElementKind* find_first(Match match) {
  for (const ElementKind& k : kinds) {
    if (match(k)) return &k;
  }
  return nullptr;
}

}  // namespace

const SymbologyFacts& symbology_facts(Symbology symbology) {
  for (const SymbologyFacts& facts : symbologies) {
    if (facts.symbology == symbology) return facts;
  }
  // An enum value the table lacks falls back to the Code 128 row, indexed by its enum position,
  // which the table keeps at the same index.
  return symbologies[static_cast<std::size_t>(Symbology::code_128)];
}

std::span<const ElementKind> element_kinds() { return kinds; }

const ElementKind* find_element_kind(std::string_view name) {
  return find_first([name](const ElementKind& k) { return k.name == name; });
}

const ElementKind* find_symbol_letter(char letter) {
  // Only barcode rows can match, so the QR kinds, whose bars letter stays 0, are never found by
  // letter.
  return find_first([letter](const ElementKind& k) {
    return k.element_class == ElementClass::barcode && k.bars.letter == letter;
  });
}

const ElementKind* find_scalable_face(int n) {
  return find_first([n](const ElementKind& k) { return k.element_class == ElementClass::scalable && k.scalable_face == n; });
}

const ElementKind* find_graphic_tag(std::string_view tag) {
  return find_first([tag](const ElementKind& k) {
    // Matching the name as well lets "BMP" find its row. The typed graphic kinds have class none
    // and never match here.
    return k.element_class == ElementClass::graphic && (k.graphic_tag == tag || k.name == tag);
  });
}

}  // namespace karvel
