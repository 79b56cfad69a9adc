// Ticket i of a run prints the same dots whether it goes alone, in a block
// of its neighbours, or in the one job of the form: the block's tickets
// are rendered and compared dot for dot with the whole job's.

#include "run/tickets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "run/ranges.h"
#include "test_form.h"
#include "ticket_printer.h"

namespace karvel::run {
namespace {

using testing::put;

// Each page of the rendered job is rasterised, giving one pixel vector per page. Two jobs
// therefore print the same dots when these vectors compare equal page by page.
std::vector<std::vector<std::uint8_t>> dots(std::string_view job) {
  std::vector<std::vector<std::uint8_t>> pages;
  for (const render::Page& page : render::render_job(job).pages) pages.push_back(raster::rasterise(page).pixels);
  return pages;
}

struct FormCase {
  const char* name;
  std::vector<testing::SlotSpec> slots;
  int copies;
};

// Forms whose tickets leave the printer in another state than they found
// it: fonts, a scale-down a later slot repeats, a module width.
std::vector<FormCase> form_cases() {
  return {
      {"serial alone", {{.row = 10, .column = 10, .msg = "1", .inc = "1"}}, 12},
      {"fonts and a repeated scale-down",
       {{.font = "F3", .row = 10, .column = 10, .sd = "2", .msg = "7", .inc = "1"},
        {.font = "F12", .row = 60, .column = 10, .sd = "", .msg = "SEAT"},
        {.font = "F6", .row = 120, .column = 10, .sd = "3", .msg = "ROW"}},
       11},
      {"a barcode and a QR symbol",
       {{.row = 10, .column = 10, .msg = "100", .inc = "5"},
        {.font = "code39", .row = 50, .column = 10, .height = "2", .width = "2", .msg = "A1"},
        {.font = "QR6", .row = 150, .column = 200, .msg = "HELLO"},
        {.font = "F9", .row = 250, .column = 10, .sd = "", .msg = "END"}},
       9},
  };
}

// Slot spec i goes into slot i of a blank form, and copies sets how many tickets the run makes.
Form make_form(const FormCase& c) {
  Form form = testing::blank_form();
  for (std::size_t i = 0; i < c.slots.size(); ++i) put(form, static_cast<int>(i), c.slots[i]);
  form.set_setting(Setting::copies, std::to_string(c.copies));
  return form;
}

TEST(RunTickets, TicketsJoinedAreTheOneJob) {
  for (const FormCase& c : form_cases()) {
    SCOPED_TRACE(c.name);
    const Form form = make_form(c);
    auto tickets = copy_tickets(form, c.copies);
    std::string joined;
    // Appending tickets 1..count in order must give back paint_pass's whole job byte for byte.
    for (std::uint64_t i = 1; i <= tickets->count(); ++i) tickets->append_ticket(i, joined);
    EXPECT_EQ(joined, paint_pass(form).print_info);
  }
}

TEST(RunTickets, EveryBlockPrintsTheDotsOfTheWholeJob) {
  // The blocks overlap and include single tickets. The last block reaches ticket 9, which is the
  // copy count of the smallest form.
  const std::vector<TicketRange> blocks = {{1, 1}, {1, 4}, {2, 2}, {3, 7}, {8, 8}, {2, 9}};
  for (const FormCase& c : form_cases()) {
    SCOPED_TRACE(c.name);
    const Form form = make_form(c);
    const std::string whole = paint_pass(form).print_info;
    const auto whole_dots = dots(whole);
    auto tickets = copy_tickets(form, c.copies);
    // One page per ticket, so whole_dots[n - 1] is ticket n's dots.
    ASSERT_EQ(whole_dots.size(), tickets->count());
    for (const TicketRange& b : blocks) {
      SCOPED_TRACE(ranges_text({b}));
      // After a printer left in another state by some other job.
      for (std::string before : {"", "<F12><SD4><X9><RTF3,20>TEXT<p>"}) {
        const BlockJob job = block_job(*tickets, b.first, b.last);
        const auto block_dots = dots(before + job.bytes);
        const std::size_t skip = before.empty() ? 0 : 1;
        // For block {3, 7} after the prefix, 5 tickets + 1 = 6 pages are expected.
        ASSERT_EQ(block_dots.size(), b.size() + skip);
        for (std::uint64_t n = b.first; n <= b.last; ++n) {
          EXPECT_TRUE(block_dots[skip + n - b.first] == whole_dots[n - 1]) << "ticket " << n;
        }
      }
    }
  }
}

TEST(RunTickets, MadeTicketsCarryTheStateAcrossTexts) {
  // Two records' texts: the second leaves its first ticket to the font the
  // first record set last, as one job of both would print it.
  const std::vector<std::string> texts = {
      "<RC10,10><F3><SD2>1<RC40,10><F12>A<p><RC10,10>2<p>",
      "<RC10,10>3<RC60,10><F6><X4><nP40>*AB*<p><RC10,10><RTF2,14>4<p><RC10,10>5<bmp><G3><p>6<p>",
  };
  MadeTickets tickets;
  std::string whole;
  for (const std::string& text : texts) {
    tickets.add_text(text);
    whole += text;
  }
  ASSERT_EQ(tickets.count(), 5u);  // the <p> among a graphic's bytes ends no ticket
  const auto whole_dots = dots(whole);
  // Every range inside 1..5 is tried, including each ticket alone.
  for (std::uint64_t first = 1; first <= 5; ++first) {
    for (std::uint64_t last = first; last <= 5; ++last) {
      const BlockJob job = block_job(tickets, first, last);
      // The prefix prints one page, hence a page count of last - first + 2.
      const auto block_dots = dots("<F10><SD5><p>" + job.bytes);
      ASSERT_EQ(block_dots.size(), last - first + 2);
      for (std::uint64_t n = first; n <= last; ++n) {
        EXPECT_TRUE(block_dots[1 + n - first] == whole_dots[n - 1]) << first << "-" << last << " ticket " << n;
      }
    }
  }
}

TEST(RunTickets, MadeTicketsKeepTheirStateOverManySnapshots) {
  MadeTickets tickets;
  std::string whole;
  for (int i = 1; i <= 300; ++i) {
    // Every 37th text switches font with <F(2 + i % 11)>. For example, i = 37 gives 37 % 11 = 4,
    // so <F6>. This way the state changes at points spread through the 300 tickets.
    std::string text = "<RC10,10>" + std::to_string(i) + (i % 37 == 0 ? "<F" + std::to_string(2 + i % 11) + ">" : "") + "<p>";
    tickets.add_text(text);
    whole += text;
  }
  LastingState walked;
  for (std::uint64_t n = 1; n <= 300; ++n) {
    // walked has absorbed exactly tickets 1..n-1, so the stored state before n must match the
    // state built by walking the tickets in order.
    EXPECT_EQ(tickets.state_before(n).preamble(), walked.preamble()) << n;
    std::string t;
    tickets.append_ticket(n, t);
    EXPECT_EQ(test::serial_of(t), n);
    walked.absorb(t);
  }
}

TEST(RunTickets, FirstUntouchedTicketFollowsTheAcknowledgedBytes) {
  MadeTickets tickets;
  tickets.add_text("<RC1,1>1<p><RC1,1>2<p><RC1,1>3<p>");
  const BlockJob job = block_job(tickets, 1, 3);
  // starts[0] is the number of bytes of the block's preamble, which come before ticket 1.
  const std::uint64_t preamble = job.starts[0];
  struct Case {
    std::uint64_t acknowledged;
    std::uint64_t untouched;
  };
  // Acknowledging only up to the end of the preamble leaves ticket 1 untouched, but one more byte
  // makes ticket 1 touched. Even all but the last byte of the block leaves none untouched (4 means
  // past ticket 3).
  for (const Case& c : std::vector<Case>{{0, 1},
                                         {preamble, 1},
                                         {preamble + 1, 2},
                                         {job.starts[1], 2},
                                         {job.starts[1] + 1, 3},
                                         {job.starts[3] - 1, 4},
                                         {job.bytes.size(), 4}}) {
    EXPECT_EQ(first_untouched(job, 1, c.acknowledged), c.untouched) << c.acknowledged;
  }
}

TEST(RunRanges, ReadAndWritten) {
  struct Case {
    const char* text;
    bool ok;
    const char* written;
  };
  // Spaces around items are dropped and "4-4" is written "4". A reversed range, 0, a leading dash,
  // an empty item, letters, or a number too big for the type make the whole text fail.
  for (const Case& c : std::vector<Case>{{"", true, ""},
                                         {"5", true, "5"},
                                         {"1-3, 7 ,9-12", true, "1-3,7,9-12"},
                                         {"4-4", true, "4"},
                                         {"3-1", false, ""},
                                         {"0", false, ""},
                                         {"-4", false, ""},
                                         {"1,,2", false, ""},
                                         {"1-x", false, ""},
                                         {"99999999999999999999", false, ""}}) {
    auto parsed = parse_ranges(c.text);
    ASSERT_EQ(parsed.ok(), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(ranges_text(*parsed), c.written) << c.text;
  }
  // Overlapping and adjacent ranges are merged: {1,2} and {3,3} give 1-3, {5,9} and {8,12} give
  // 5-12, and 20 stays alone.
  EXPECT_EQ(ranges_text(joined({{5, 9}, {1, 2}, {3, 3}, {8, 12}, {20, 20}})), "1-3,5-12,20");
}

}  // namespace
}  // namespace karvel::run
