// Jobs that are not what the encoders write render without error beyond
// findings: random bytes, lengths that run past the end, unknown tags.

#include <gtest/gtest.h>

#include <ostream>

#include <random>
#include <string>
#include <vector>

#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"
#include "render/job_renderer.h"
#include "raster/page_raster.h"
#include "test_pictures.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

// Every finding points into the job (or just past its end), every page
// keeps the ticket's size whatever the bytes say, and every item on it
// names the command in the job that made it (the checks find the slot by
// it).
void expect_sound(const RenderResult& result, std::string_view job) {
  for (const Finding& f : result.findings) {
    EXPECT_LE(f.offset, job.size());
    EXPECT_FALSE(f.message.empty());
  }
  const TicketGeometry geometry;  // render_job's
  for (const Page& page : result.pages) {
    EXPECT_EQ(page.width, geometry.page_width());
    EXPECT_EQ(page.height, geometry.page_height());
    ASSERT_EQ(page.item_offsets.size(), page.items.size());
    for (std::size_t offset : page.item_offsets) EXPECT_LT(offset, job.size());
    rasterise(page);  // draws whatever the items hold
  }
}

struct MalformedCase {
  const char* name;
  std::string job;
  std::vector<FindingKind> findings;  // their kinds, in the job's order
};

// Test names show the case's name, not its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

const std::string small_bmp = testing::make_bmp({"#.#", ".#."}, 1, testing::BmpLayout::bottom_up);

using K = FindingKind;

const MalformedCase malformed_cases[] = {
    {"graphic_length_past_end", "<RC1,1><bmp><G1000>" + small_bmp, {K::job_cut_short, K::unclosed_ticket}},
    {"graphic_length_huge", "<bmp><G99999999999>BM", {K::job_cut_short, K::graphic_undecodable, K::unclosed_ticket}},
    {"graphic_without_format", "<G" + std::to_string(small_bmp.size()) + ">" + small_bmp + "<p>", {}},
    {"graphic_length_not_a_number", "<bmp><G1x>BM<p>", {K::malformed_tag}},
    {"cut_in_graphic_tag", "<bmp><G12", {K::job_cut_short}},
    {"unknown_tags", "<RC1,1><ZZ><F2>A<fQ50>:1:<p>", {K::malformed_tag, K::malformed_tag}},
    {"scale_down_zero", "<SD0><HW0,1><X0>A<p>", {K::value_ignored, K::value_ignored, K::value_ignored}},
    {"barcode_data_unclosed", "<X2><oP50>^never closed<p>", {K::unframed_symbol}},
    {"barcode_height_zero", "<nP0>*A*<p>", {K::symbol_refused}},
    {"only_less_thans", "<<<<<<", {K::malformed_tag, K::malformed_tag, K::malformed_tag, K::malformed_tag, K::malformed_tag, K::job_cut_short}},
    {"nul_bytes", std::string("\0<RC1,1>\0\0<p>", 13), {}},
    {"invalid_utf8_text", "<RC1,1>\xff\xfe\xc3<p>", {}},
    {"qr_too_long", "<QR8>{" + std::string(7100, '9') + "}<p>", {K::symbol_data_too_long}},
    {"unknown_resident_font", "<F99>A<p>", {K::unknown_font}},
    {"symbol_off_the_ticket", "<RC5000,5000><QR4>{A}<p>", {K::beyond_edge}},
};

class MalformedJob : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedJob, RendersWithFindings) {
  const RenderResult result = render_job(GetParam().job);
  std::vector<FindingKind> kinds;
  for (const Finding& f : result.findings) kinds.push_back(f.kind);
  std::string said;
  for (const Finding& f : result.findings) said += f.message + "\n";
  EXPECT_EQ(kinds, GetParam().findings) << said;
  expect_sound(result, GetParam().job);
}

INSTANTIATE_TEST_SUITE_P(Jobs, MalformedJob, ::testing::ValuesIn(malformed_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedJob, RandomBytes) {
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 300);
  for (int i = 0; i < 300; ++i) {
    std::string job(static_cast<std::size_t>(length(random)), '\0');
    for (char& c : job) c = static_cast<char>(byte(random));
    expect_sound(render_job(job), job);
  }
}

// A real job with bytes changed, dropped and cut: every prefix and many
// mutations of the start-up ticket.
TEST(MalformedJob, MutatedRealJob) {
  Form form;
  apply_startup_defaults(form);
  const std::string job = paint_pass(form).print_info;
  for (std::size_t cut = 0; cut < job.size(); cut += 7) expect_sound(render_job(job.substr(0, cut)), job);

  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> where(0, job.size() - 1);
  const std::string alphabet = "<>:*^{}JKLpPRCSGX0123456789,";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 200; ++i) {
    std::string mutated = job;
    for (int k = 0; k < 4; ++k) mutated[where(random)] = alphabet[pick(random)];
    expect_sound(render_job(mutated), mutated);
  }
}

}  // namespace
}  // namespace karvel::render
