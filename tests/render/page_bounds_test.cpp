// What one ticket may hold is bounded, whatever a job piles onto it, and
// what is left out is reported with the ticket's end; a ticket no printer
// prints is named before anything is drawn.

#include <gtest/gtest.h>

#include <string>

#include "render/job_renderer.h"

namespace karvel::render {
namespace {

std::string repeated(const std::string& piece, std::size_t times) {
  std::string job;
  job.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) job += piece;
  return job;
}

TEST(PageBounds, ATicketsDisplayListIsBounded) {
  // Together far more than a ticket holds: each byte that is not UTF-8
  // becomes a character of two bytes in the run's text.
  const std::string job = repeated("<RC1,1>" + std::string(90'000, '\xff'), 200) + "<p>";
  {
    TicketStream stream;
    std::size_t items = 0, text = 0, pages = 0;
    std::string left_out;
    auto take = [&](RenderResult r) {
      for (const Page& page : r.pages) {
        ++pages;
        items += page.items.size();
        for (const PageItem& item : page.items) {
          if (const auto* run = std::get_if<TextRun>(&item)) text += run->text.size();
        }
      }
      for (const Finding& f : r.findings) {
        if (f.message.rfind("too much on one ticket: ", 0) == 0) left_out = f.message;
      }
    };
    for (std::size_t at = 0; at < job.size(); at += 1 << 16) take(stream.push(std::string_view(job).substr(at, 1 << 16)));
    take(stream.finish());
    EXPECT_EQ(pages, 1u);
    // 32 MiB of display list at most, the items' own size counted.
    EXPECT_LE(items * sizeof(PageItem) + text, std::size_t{32} << 20);
    EXPECT_NE(left_out.find(" items ("), std::string::npos) << left_out;
    EXPECT_NE(left_out.find("left out; a ticket holds at most 1048576 items and 32 MiB"), std::string::npos)
        << left_out;
  }
}

TEST(PageBounds, ATicketNoPrinterPrintsIsNamed) {
  EXPECT_FALSE(size_beyond_printer({203, 6, 3.25}));
  EXPECT_FALSE(size_beyond_printer({305, 10, 10}));
  EXPECT_EQ(size_beyond_printer({305, 98, 98}),
            "a ticket of 98 x 98 inches is beyond what a ticket printer prints (at most 10 inches each way)");
  EXPECT_EQ(size_beyond_printer({203, 6, 10.5}),
            "a ticket of 6 x 10.5 inches is beyond what a ticket printer prints (at most 10 inches each way)");
}

}  // namespace
}  // namespace karvel::render
