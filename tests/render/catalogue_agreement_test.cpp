// Every catalogued kind, encoded by the pass and read back by the
// renderer: both sides take the kind's facts from the one catalogue, so
// what the preview shows, what the code says and what the printer is
// modelled to print name the same font, face, symbology and module size.

#include <gtest/gtest.h>

#include <string>

#include "files/graphic_import.h"
#include "form/element_catalogue.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "render/job_parser.h"
#include "render/job_renderer.h"
#include "test_pictures.h"

namespace karvel::render {
namespace {

// Data every symbology takes.
std::string data_for(Symbology symbology) {
  switch (symbology) {
    case Symbology::upc_a: return "036000291452";
    case Symbology::ean_13: return "4006381333931";
    case Symbology::interleaved_2_of_5: return "1234";
    default: return "AB12";
  }
}

Form form_of(const ElementKind& kind) {
  Form form;
  form.set_text(SlotField::font, 0, std::string(kind.name));
  form.set_text(SlotField::height, 0, "20");
  form.set_text(SlotField::width, 0, "2");
  form.set_text(SlotField::msg, 0,
                kind.element_class == ElementClass::barcode || kind.element_class == ElementClass::qr
                    ? data_for(kind.symbology)
                    : "AB");
  return form;
}

template <typename C>
const C* first_command(const ParsedJob& parsed) {
  for (const Command& c : parsed.commands) {
    if (const auto* k = std::get_if<C>(&c.kind)) return k;
  }
  return nullptr;
}

TEST(CatalogueAgreement, TheRendererReadsEachKindAsThePreviewDrawsIt) {
  for (const ElementKind& kind : element_kinds()) {
    SCOPED_TRACE(std::string(kind.name));
    Form form = form_of(kind);
    if (kind.element_class == ElementClass::graphic) {
      const std::string picture = kind.graphic_format == GraphicFormat::pcx
                                      ? testing::make_pcx({"#."}, 1)
                                      : testing::make_bmp({"#."}, 1, testing::BmpLayout::bottom_up);
      import_graphic(form, 0, picture, "picture");
    }
    const PaintResult pass = paint_pass(form);
    // Slot 0's own bytes; the blank slots after it bring fonts of their own.
    const ByteRange slot = pass.first_copy_slots[0];
    const ParsedJob parsed = parse_job(std::string_view(pass.print_info).substr(slot.begin, slot.end - slot.begin));
    const RenderResult rendered = render_job(pass.print_info);
    ASSERT_EQ(rendered.pages.size(), 1u);
    switch (kind.element_class) {
      case ElementClass::text:
      case ElementClass::scalable: {
        const auto& preview = std::get<PreviewText>(pass.preview.front());
        const auto& run = std::get<TextRun>(rendered.pages[0].items.front());
        EXPECT_EQ(run.font, kind.name);
        EXPECT_EQ(run.face, preview.font);
        EXPECT_EQ(run.bold, preview.bold);
        EXPECT_EQ(run.italic, preview.italic);
        break;
      }
      case ElementClass::barcode: {
        const auto* symbol = first_command<LinearSymbol>(parsed);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbology, kind.symbology);
        EXPECT_EQ(symbol->data, data_for(kind.symbology));
        EXPECT_TRUE(rendered.findings.empty()) << rendered.findings.front().message;
        break;
      }
      case ElementClass::qr: {
        const auto* symbol = first_command<QrSymbol>(parsed);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->module_dots, kind.qr_module_dots);
        EXPECT_EQ(symbol->data, data_for(kind.symbology));
        break;
      }
      case ElementClass::graphic: {
        const auto* tag = first_command<GraphicFormatTag>(parsed);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->format, kind.graphic_format);
        EXPECT_TRUE(rendered.findings.empty()) << rendered.findings.front().message;
        break;
      }
      case ElementClass::none:
        // No element of its own: the message prints as text in the font in force.
        EXPECT_EQ(first_command<ResidentFont>(parsed), nullptr);
        EXPECT_NE(first_command<PrintText>(parsed), nullptr);
        break;
    }
  }
}

// The font list offers every kind but those that count only when typed.
TEST(CatalogueAgreement, EveryKindIsFoundByItsName) {
  for (const ElementKind& kind : element_kinds()) {
    EXPECT_EQ(find_element_kind(kind.name), &kind);
  }
  EXPECT_EQ(find_element_kind("F5"), nullptr);
  EXPECT_EQ(find_element_kind("jpg"), nullptr);
  EXPECT_EQ(find_element_kind("JPEG"), nullptr);
}

}  // namespace
}  // namespace karvel::render
