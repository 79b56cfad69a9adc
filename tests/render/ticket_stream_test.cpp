// A job rendered as its bytes arrive gives the same tickets and findings
// as the whole job rendered at once, however the bytes are cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/job_renderer.h"
#include "render/job_splitter.h"
#include "raster/page_raster.h"
#include "test_pictures.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

// Small tickets keep rasterising every page cheap.
const TicketGeometry small_ticket{203, 1.5, 0.75};

// Feeds the job through one TicketStream in pieces of `piece` bytes, where the last piece may be
// shorter. Pages and findings are gathered in the order each push returns them, and finish() adds
// what was still held, such as an unclosed last ticket.
RenderResult render_streamed(std::string_view job, std::size_t piece) {
  TicketStream stream(small_ticket);
  RenderResult all;
  auto keep = [&all](RenderResult r) {
    for (Page& p : r.pages) all.pages.push_back(std::move(p));
    for (Finding& f : r.findings) all.findings.push_back(std::move(f));
  };
  for (std::size_t at = 0; at < job.size(); at += piece) keep(stream.push(job.substr(at, piece)));
  keep(stream.finish());
  return all;
}

// Order matters: ticket i of the stream is compared with ticket i of the whole render, and
// likewise for findings by offset and message.
void expect_same(const RenderResult& streamed, const RenderResult& whole) {
  ASSERT_EQ(streamed.pages.size(), whole.pages.size());
  for (std::size_t i = 0; i < whole.pages.size(); ++i) {
    SCOPED_TRACE("ticket " + std::to_string(i));
    EXPECT_EQ(streamed.pages[i].closed, whole.pages[i].closed);
    ASSERT_EQ(streamed.pages[i].items.size(), whole.pages[i].items.size());
    EXPECT_EQ(rasterise(streamed.pages[i]).pixels, rasterise(whole.pages[i]).pixels);
  }
  ASSERT_EQ(streamed.findings.size(), whole.findings.size());
  for (std::size_t i = 0; i < whole.findings.size(); ++i) {
    EXPECT_EQ(streamed.findings[i].offset, whole.findings[i].offset);
    EXPECT_EQ(streamed.findings[i].message, whole.findings[i].message);
  }
}

struct StreamCase {
  const char* name;
  std::string ticket;  // repeated until the job is well past the splitter's margin
  std::string tail;    // once, at the end
};

TEST(TicketStream, MatchesTheWholeJobHoweverTheBytesArrive) {
  // The <G> count below is taken from this file's size, so the renderer reads exactly these bytes
  // as graphic data.
  const std::string picture = testing::make_bmp({"#..#", ".##.", "<p>#"}, 24, testing::BmpLayout::bottom_up);
  // Each case's tail is appended once, so only the end of the job is unclosed or cut inside a tag
  // or graphic.
  const std::vector<StreamCase> cases = {
      {"text_and_symbols", "<RC10,10><F2>AB<RC40,20><X1><nP30>*12AB*<RC5,150><QR4>{K1}<p>", ""},
      {"print_mark_inside_qr_data", "<RC2,2><QR4>{a<p>b}<RC60,2>X<p>", ""},
      {"print_mark_inside_graphic", "<SP3,3><bmp><G" + std::to_string(picture.size()) + ">" + picture + "<p>", ""},
      {"state_carried_between_tickets", "<F9><SD2>A<p><HW2,2>B<p><RTF3,12>C<p><F2>D<p>", ""},
      {"ean_with_two_windows", "<RC5,5><eP40>0J123456K789012L<p>", ""},
      {"junk_between_tickets", "<<zz>x<RC1,>y<p><HW0,1>", ""},
      {"unclosed_last_ticket", "Z<p>", "<RC4,4>LAST"},
      {"ends_inside_a_graphic", "<RC1,1>Q<p>", "<bmp><G500>short"},
      {"ends_inside_a_tag", "<RC1,1>Q<p>", "<RC1"},
  };
  for (const StreamCase& c : cases) {
    // Padding keeps the tickets few (symbols are slow to draw) and the job long.
    const std::string padding = "<RC0,0>" + std::string(2000, ' ');
    std::string job;
    while (job.size() < 2 * JobSplitter::settle_margin + 9000) job += padding + c.ticket;
    job += c.tail;
    // The reference render uses the same small geometry as the stream.
    const RenderResult whole = render_job(job, small_ticket);
    // Pieces of 7 bytes cut through tags and data almost everywhere, while pieces of 5000 bytes
    // cut rarely. Both must match the whole render.
    for (std::size_t piece : {std::size_t{7}, std::size_t{5000}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      expect_same(render_streamed(job, piece), whole);
    }
  }
}

TEST(TicketStream, SkipsAGraphicTooLargeToHoldAndGoesOn) {
  // The declared size exceeds what the splitter will hold, so the graphic must be skipped rather
  // than buffered.
  const std::size_t huge = JobSplitter::largest_graphic + 1000;
  TicketStream stream(small_ticket);
  std::size_t pages = 0;
  std::vector<Finding> findings;
  auto keep = [&](RenderResult r) {
    pages += r.pages.size();
    findings.insert(findings.end(), r.findings.begin(), r.findings.end());
  };
  // The finding's offset is the "<G" tag: "A<p>" is 4 bytes and "<RC1,1>" 7, reaching 11, and
  // "<bmp>" 5 more, reaching 16.
  keep(stream.push("A<p><RC1,1><bmp><G" + std::to_string(huge) + ">"));
  const std::string piece(64 * 1024, '<');  // '<p>'-free filler that would be junk if read as tags
  // Exactly `huge` filler bytes are sent in 64 KiB chunks, with the last chunk clipped to what
  // remains.
  for (std::size_t sent = 0; sent < huge; sent += piece.size()) {
    keep(stream.push(std::string_view(piece).substr(0, std::min(piece.size(), huge - sent))));
  }
  keep(stream.push("<p>B<p>"));
  keep(stream.finish());
  // The three pages are the ticket ending in "A<p>", the one holding the skipped graphic and the
  // ticket for "B".
  EXPECT_EQ(pages, 3u);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.front().offset, 16u);  // the "<G" tag
  EXPECT_EQ(findings.front().message, "graphic of " + std::to_string(huge) + " bytes too large to render, skipped");
}

}  // namespace
}  // namespace karvel::render
