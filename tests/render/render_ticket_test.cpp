// One ticket rendered alone is the same page render_job makes for it: the
// settings earlier tickets left in force carry over, their text, symbols
// and findings do not.

#include <gtest/gtest.h>

#include <string>

#include "render/job_renderer.h"
#include "raster/page_raster.h"

namespace karvel::render {
namespace {

using raster::PageRaster;
using raster::rasterise;

// Two pages match when their rasters agree in width, height and every pixel. The item lists are
// compared separately by the caller.
bool same_pixels(const Page& a, const Page& b) {
  const PageRaster ra = rasterise(a), rb = rasterise(b);
  return ra.width == rb.width && ra.height == rb.height && ra.pixels == rb.pixels;
}

TEST(RenderTicket, EachTicketAloneMatchesTheWholeJob) {
  struct Case {
    const char* name;
    std::string job;
  };
  const std::string bmp_bytes(10, 'x');  // undecodable: an outline box, and no '<p>' read inside it
  const Case cases[] = {
      {"plain_copies", "<RC10,10><F2>A<p><RC10,10><F2>B<p><RC10,10><F2>C<p>"},
      {"font_and_scale_down_carry", "<F12><SD2>A<p><RC20,20>B<p><HW3,3>C<p>"},
      {"magnify_and_turn_reset", "<HW4,4><RR>A<p>B<p>"},
      {"module_width_carries", "<X3><nP40>*AB*<p><RC50,50><nP40>*CD*<p>"},
      {"graphic_bytes_hide_a_p", "<bmp><G10><p>xxxxxxx<p><RC5,5>after<p>"},
      {"scalable_face_carries", "<RTF3,30>A<p><RC40,40>B<p>"},
      {"unclosed_last", "A<p>B"},
  };
  // The default geometry is used for both the whole job and each lone ticket, so any difference
  // comes from how tickets are picked and not from the page size.
  const TicketGeometry geometry;
  for (const Case& c : cases) {
    const RenderResult whole = render_job(c.job, geometry);
    // Every ticket index the whole job produced is rendered alone and compared with the page at
    // that index.
    for (std::size_t k = 0; k < whole.pages.size(); ++k) {
      const RenderResult alone = render_ticket(c.job, k, geometry);
      ASSERT_EQ(alone.pages.size(), 1u) << c.name << " ticket " << k;
      EXPECT_EQ(alone.pages[0].items.size(), whole.pages[k].items.size()) << c.name << " ticket " << k;
      EXPECT_EQ(alone.pages[0].closed, whole.pages[k].closed) << c.name << " ticket " << k;
      EXPECT_TRUE(same_pixels(alone.pages[0], whole.pages[k])) << c.name << " ticket " << k;
    }
    // An index one past the last ticket yields no page at all rather than an empty one.
    EXPECT_TRUE(render_ticket(c.job, whole.pages.size(), geometry).pages.empty()) << c.name;
  }
}

TEST(RenderTicket, FindingsAreOnlyTheTicketsOwn) {
  // Ticket 1 is "<F5>B<p>". The unknown tags <ZZ> and <YY> sit in tickets 0 and 2, so they must
  // not be reported here.
  const RenderResult second = render_ticket("<ZZ>A<p><F5>B<p><YY>C<p>", 1);
  ASSERT_EQ(second.findings.size(), 1u);
  // Offsets count from the start of the whole job: "<ZZ>A<p>" is 4 + 1 + 3 = 8 bytes, so <F5>
  // starts at byte 8.
  EXPECT_EQ(second.findings[0].offset, 8u);
  EXPECT_EQ(second.findings[0].message, "resident font <F5> unknown, printed in F2");
}

}  // namespace
}  // namespace karvel::render
