// What the checks say about job bytes the renderer finds fault with: real
// jobs rendered and drawn, their findings read as the checks report them,
// by code, severity and words.

#include "check/render_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/ticket_check.h"
#include "raster/page_raster.h"

namespace karvel::check {
namespace {

struct RenderCase {
  const char* name;
  std::string job;
  const char* code;  // of the job's first finding
  Severity severity;
  const char* words;  // how its message starts
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

const RenderCase render_cases[] = {
    {"an unknown tag", "<RC10,10><F2>HELLO<ZZ><p>", "printer_command", Severity::warning, ""},
    {"a ticket never closed", "<RC10,10><F2>HELLO", "printer_command", Severity::warning, ""},
    {"a font the printer lacks", "<RC10,10><F99>A<p>", "printer_command", Severity::warning, ""},
    {"barcode data without its framing", "<X2><oP50>^never closed<p>", "printer_command", Severity::warning, ""},
    {"print beyond the edge", "<RC10,5000><F2>HELLO<p>", "beyond_ticket", Severity::warning, ""},
    {"a symbol that cannot be made", "<RC10,10><nP0>*A*<p>", "symbol_refused", Severity::error,
     "the symbol cannot be made: "},
    {"a symbol too small for its data", "<RC10,10><QR8>{" + std::string(7100, '9') + "}<p>", "data_too_long",
     Severity::error, "data too long for the symbol: "},
    {"a graphic that is no picture", "<RC10,10><bmp><G4>ABCD<p>", "graphic_undecodable", Severity::error,
     "the graphic cannot be decoded: "},
};

class RenderFindings : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderFindings, AreReportedWithTheirCodeAndSeverity) {
  const RenderCase& c = GetParam();
  const std::vector<TicketFinding> findings = check_job(c.job, render::TicketGeometry{});
  ASSERT_FALSE(findings.empty());
  // Errors sort first: the case's finding is the first of its severity.
  const TicketFinding& f = findings.front();
  EXPECT_EQ(f.code(), c.code) << f.message;
  EXPECT_EQ(f.severity(), c.severity) << f.message;
  EXPECT_EQ(f.message.rfind(c.words, 0), 0u) << f.message;
  EXPECT_FALSE(f.message.empty());
}

INSTANTIATE_TEST_SUITE_P(EachKind, RenderFindings, ::testing::ValuesIn(render_cases));

// The checks read the kind, never the words: a renderer finding whose words
// name another kind is reported as its own kind says.
TEST(RenderFindings, TheKindDecidesWhateverTheWords) {
  const render::Finding misleading{7, "the symbol cannot be made: beyond the ticket's edge",
                                   render::FindingKind::beyond_edge, ""};
  const TicketFinding f = from_render_finding(misleading, 2);
  EXPECT_EQ(f.slot, 2);
  EXPECT_EQ(f.kind, FindingKind::beyond_ticket);
  EXPECT_EQ(f.message, misleading.message);
}

// The rasteriser's findings keep their kind when copied as renderer
// findings, and the checks report each by it.
TEST(RenderFindings, TheRasterisersKindsSurviveACopy) {
  const raster::RasterFinding drawn{3, "U+4E2D is not in the face", render::FindingKind::missing_glyph, ""};
  const render::Finding copied = drawn;
  EXPECT_EQ(copied.kind, render::FindingKind::missing_glyph);
  EXPECT_EQ(from_render_finding(copied, -1).code(), "missing_glyph");
  EXPECT_EQ(from_render_finding({0, "", render::FindingKind::face_not_found, ""}, -1).code(), "font_not_installed");
  EXPECT_EQ(from_render_finding({0, "", render::FindingKind::text_too_large, ""}, -1).code(), "text_too_large");
}

// Each kind has one code of its own.
TEST(FindingKinds, EachKindHasACodeOfItsOwn) {
  std::vector<std::string_view> codes;
  for (int k = 0; k <= static_cast<int>(FindingKind::text_too_large); ++k) {
    const std::string_view code = finding_code(static_cast<FindingKind>(k));
    EXPECT_FALSE(code.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << code;
    codes.push_back(code);
  }
}

}  // namespace
}  // namespace karvel::check
