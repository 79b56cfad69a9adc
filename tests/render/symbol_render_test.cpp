// Every symbology, turned every way and at several module widths, reads
// back with ZXing to exactly the data sent.

#include <gtest/gtest.h>

#include <ostream>

#include "render/job_renderer.h"
#include "render/symbol_drawer.h"
#include "raster/page_raster.h"
#include "symbol_reader.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

using ZXing::BarcodeFormat;

struct SymbolCase {
  const char* name;
  std::string symbol;  // the command and its framed data, as the encoders write it
  BarcodeFormat format;
  std::string expected;
};

// Test names show the case's name, not its bytes.
void PrintTo(const SymbolCase& c, std::ostream* out) { *out << c.name; }

// The rotation command and the orientation letter that go together.
struct Rotation {
  const char* name;
  const char* command;
  char letter;
};

// Test names show the case's name, not its bytes.
void PrintTo(const Rotation& c, std::ostream* out) { *out << c.name; }

constexpr Rotation rotations[] = {
    {"upright", "<NR>", 'P'}, {"clockwise", "<RR>", 'L'}, {"half", "<RU>", 'P'}, {"counter", "<RL>", 'L'}};

// "<fP80>:123456:" with the orientation letter of the rotation.
std::string oriented(std::string symbol, char letter) {
  if (symbol[1] != 'Q') symbol[2] = letter;
  return symbol;
}

const SymbolCase symbol_cases[] = {
    {"i25", "<fP80>:12345670:", BarcodeFormat::ITF, "12345670"},
    {"upc_with_check", "<uP80>J123456K789012L", BarcodeFormat::UPCA, "123456789012"},
    {"upc_without_check", "<uP80>J123456K78901L", BarcodeFormat::UPCA, "123456789012"},
    {"ean_with_check", "<eP80>5J901234K123457L", BarcodeFormat::EAN13, "5901234123457"},
    {"ean_without_check", "<eP80>5J901234K12345L", BarcodeFormat::EAN13, "5901234123457"},
    {"code39", "<nP80>*KARVEL-39*", BarcodeFormat::Code39, "KARVEL-39"},
    {"code128", "<oP80>^Ticket 128/ok^", BarcodeFormat::Code128, "Ticket 128/ok"},
    {"qr4_ascii", "<QR4>{https://example.invalid/t?id=42}", BarcodeFormat::QRCode, "https://example.invalid/t?id=42"},
    {"qr6_utf8", "<QR6>{Größe № 7 — ✓ 票}", BarcodeFormat::QRCode, "Größe № 7 — ✓ 票"},
    {"qr8_ascii", "<QR8>{A1}", BarcodeFormat::QRCode, "A1"},
};

class SymbolRender : public ::testing::TestWithParam<std::tuple<SymbolCase, Rotation, int>> {};

TEST_P(SymbolRender, ReadsBackExactly) {
  const auto& [c, rotation, module_width] = GetParam();
  // A square ticket with the symbol's anchor in the middle leaves room
  // for it whichever way it turns.
  const TicketGeometry geometry{203, 8.0, 8.0};
  const std::string job = "<RC812,812><X" + std::to_string(module_width) + ">" + rotation.command +
                          oriented(c.symbol, rotation.letter) + "<p>";
  const RenderResult result = render_job(job, geometry);
  ASSERT_EQ(result.pages.size(), 1u);
  for (const Finding& f : result.findings) ADD_FAILURE() << f.offset << ": " << f.message;
  const auto read = testing::read_symbol(rasterise(result.pages[0]), c.format);
  ASSERT_TRUE(read.has_value()) << job;
  EXPECT_EQ(*read, c.expected);
}

std::string case_name(const ::testing::TestParamInfo<SymbolRender::ParamType>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_x" +
         std::to_string(std::get<2>(info.param));
}

INSTANTIATE_TEST_SUITE_P(AllSymbologies, SymbolRender,
                         ::testing::Combine(::testing::ValuesIn(symbol_cases), ::testing::ValuesIn(rotations),
                                            ::testing::Values(1, 2, 3)),
                         case_name);

TEST(SymbolRender, BarsAreModuleWidthMultiples) {
  const RenderResult result = render_job("<RC10,10><X3><nP40>*A*<p>");
  ASSERT_EQ(result.pages.size(), 1u);
  ASSERT_FALSE(result.pages[0].items.empty());
  for (const PageItem& item : result.pages[0].items) {
    const auto& bar = std::get<FilledRect>(item);
    EXPECT_EQ(static_cast<int>(bar.width) % 3, 0);
    EXPECT_DOUBLE_EQ(bar.height, 40);  // the height is in dots
    EXPECT_DOUBLE_EQ(bar.y, 10);
  }
}

TEST(SymbolRender, QrModuleSideIsVariantTimesModuleWidth) {
  // A version 1 QR symbol is 21 modules wide.
  for (const auto& [variant, x, side] : {std::tuple{4, 1, 84}, {6, 1, 126}, {8, 2, 336}}) {
    const RenderResult result =
        render_job("<RC0,0><X" + std::to_string(x) + "><QR" + std::to_string(variant) + ">{A}<p>");
    const PageRaster raster = rasterise(result.pages.at(0));
    int right = 0;
    for (int px = 0; px < raster.width; ++px) {
      if (raster.black(px, 0)) right = px + 1;
    }
    EXPECT_EQ(right, side) << "QR" << variant << " X" << x;
  }
}

TEST(SymbolRender, DataTheSymbologyRefusesIsAFinding) {
  const RenderResult result = render_job("<RC10,10><X2><fP50>:12AB:<p>");
  ASSERT_EQ(result.findings.size(), 1u);
  EXPECT_EQ(result.findings[0].offset, 13u);
  EXPECT_NE(result.findings[0].message.find("symbol not printed"), std::string::npos);
}

// What the drawer refuses comes back as an Error whose kind says whether
// the symbol could not hold the data, which the renderer reports as its own
// finding kind, never by the words.
TEST(SymbolDrawer, ARefusalIsAnErrorOfItsKind) {
  struct Refused {
    const char* name;
    Result<SymbolDrawing> drawn;
    ErrorKind kind;
  };
  const Refused cases[] = {
      {"EAN-13 short of digits", draw_linear_symbol({Symbology::ean_13, false, 40, "123"}, 2), ErrorKind::bad_value},
      {"height 0", draw_linear_symbol({Symbology::code_39, false, 0, "ABC"}, 2), ErrorKind::bad_value},
      {"module width 0", draw_linear_symbol({Symbology::code_39, false, 40, "ABC"}, 0), ErrorKind::bad_value},
      {"QR past its capacity", draw_qr_symbol({8, std::string(7100, '9')}, 1), ErrorKind::too_large},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.drawn);
    EXPECT_EQ(c.drawn.error().kind, c.kind);
    EXPECT_FALSE(c.drawn.error().message.empty());
  }
  const Result<SymbolDrawing> drawn = draw_linear_symbol({Symbology::code_39, false, 40, "ABC"}, 2);
  ASSERT_TRUE(drawn) << drawn.error().message;
  EXPECT_FALSE(drawn->bars.empty());
}

}  // namespace
}  // namespace karvel::render
