#include "check/render_findings.h"

#include <gtest/gtest.h>

#include <string>

namespace karvel::check {
namespace {

using render::FindingKind;

// Each kind of the renderer's findings, with words that name none of the
// others: the checks must sort it by its kind alone.
struct Case {
  const char* name;
  FindingKind kind;
  const char* code;
  Severity severity;
  const char* message;  // what the checks say
};

const Case kind_cases[] = {
    {"beyond_edge", FindingKind::beyond_edge, "beyond_ticket", Severity::warning, "words"},
    {"symbol_refused", FindingKind::symbol_refused, "symbol_refused", Severity::error,
     "the symbol cannot be made: cause"},
    {"symbol_data_too_long", FindingKind::symbol_data_too_long, "data_too_long", Severity::error,
     "data too long for the symbol: cause"},
    {"graphic_undecodable", FindingKind::graphic_undecodable, "graphic_undecodable", Severity::error,
     "the graphic cannot be decoded: cause"},
    {"malformed_tag", FindingKind::malformed_tag, "printer_command", Severity::warning, "words"},
    {"job_cut_short", FindingKind::job_cut_short, "printer_command", Severity::warning, "words"},
    {"unframed_symbol", FindingKind::unframed_symbol, "printer_command", Severity::warning, "words"},
    {"graphic_too_large", FindingKind::graphic_too_large, "printer_command", Severity::warning, "words"},
    {"unknown_font", FindingKind::unknown_font, "printer_command", Severity::warning, "words"},
    {"value_ignored", FindingKind::value_ignored, "printer_command", Severity::warning, "words"},
    {"ticket_overfull", FindingKind::ticket_overfull, "printer_command", Severity::warning, "words"},
    {"unclosed_ticket", FindingKind::unclosed_ticket, "printer_command", Severity::warning, "words"},
};

class RenderFindingKinds : public ::testing::TestWithParam<Case> {};

TEST_P(RenderFindingKinds, AreClassifiedByKindNotWords) {
  const Case& c = GetParam();
  const TicketFinding f = from_render_finding({12, "words", c.kind, "cause"}, 3);
  EXPECT_EQ(f.slot, 3);
  EXPECT_EQ(f.code, c.code);
  EXPECT_EQ(f.severity, c.severity);
  EXPECT_EQ(f.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(EachKind, RenderFindingKinds, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace karvel::check
