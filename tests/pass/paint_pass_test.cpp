/*
 * Checks the paint pass, which turns a form's slots into ticket code, print text with "<p>" after
 * each copy, a preview display list ending in a red outline, an address colour and setting writes.
 * Most cases build a one-slot form and compare exact strings. Others pin how the copies text is
 * read and capped, how an empty scale-down carries over, and how resolution and ticket size move
 * only the preview. The later tests compare the pass, which may reuse one copy's text, with
 * encoding copy by copy, and check the size limit and the runs that borrow graphic bytes from the
 * form.
 */
#include "pass/paint_pass.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "files/graphic_import.h"
#include "files/settings_file.h"
#include "form/startup_defaults.h"
#include "slot_harness.h"

namespace karvel {
namespace {

using testing::blank_form;
using testing::repeat;

// Builds the one-slot form most tests start from: slot 0 at row 10, column 20 with message HELLO.
// The copies setting is given as text so that tests can feed values that do not read as numbers.
// The other slots keep the blank form's contents, which the expected strings show as
// "<RC0,0><SD1>".
Form hello_form(std::string copies) {
  Form form = blank_form();
  form.set_row(0, 10);
  form.set_column(0, 20);
  form.set_text(SlotField::msg, 0, "HELLO");
  form.set_setting(Setting::copies, std::move(copies));
  return form;
}

TEST(PaintPass, OneCopyOfTheWorkedExample) {
  Form form = hello_form("1");
  PaintResult result = paint_pass(form);
  // One copy is 18 positions. Slot 0 gives "<RC10,20><F2><SD1>HELLO" and each of the 17 others
  // gives "<RC0,0><SD1>"; only the first carries a font command. The print info is the same text
  // with "<p>" after it.
  std::string expected = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
  EXPECT_EQ(result.ticket_code, expected);
  EXPECT_EQ(result.print_info, expected + "<p>");
}

TEST(PaintPass, TwoCopiesRepeatTheFontCommand) {
  Form form = hello_form("2");
  PaintResult result = paint_pass(form);
  std::string copy = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
  // With two copies the whole copy repeats, font command included, and the print info puts "<p>"
  // after each copy, not only at the end.
  EXPECT_EQ(result.ticket_code, copy + copy);
  EXPECT_EQ(result.print_info, copy + "<p>" + copy + "<p>");
}

TEST(PaintPass, CopiesAreTheWholePartOfTheValue) {
  struct Case {
    const char* copies;
    int expected;
  };
  // Only the leading number counts and its fraction is dropped: "2.7" gives 2, "0.99" gives 0, and
  // " 3" and "3x" both give 3. Text with no number and negatives give 0, and "1e999" is capped at
  // max_copies.
  const Case cases[] = {{"0", 0},    {"", 0},      {"-1", 0},  {"abc", 0},       {"2.7", 2},
                        {"1", 1},    {" 3", 3},    {"3x", 3},  {"1e999", max_copies}, {"0.99", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    EXPECT_EQ(copy_count(c.copies), c.expected);
    Form form = hello_form(c.copies);
    // Cases above 100 copies are not painted here; the capped count is painted in
    // HugeCopyCountIsCapped.
    if (c.expected > 100) continue;
    PaintResult result = paint_pass(form);
    // Each copy is 230 bytes: 23 for "<RC10,20><F2><SD1>HELLO", 17 × 12 for "<RC0,0><SD1>" and 3
    // for "<p>". So "2.7" gives 460 bytes and each zero case gives an empty job.
    EXPECT_EQ(result.print_info.size(), c.expected * (23 + 17 * 12 + 3));
    // The outline is drawn whatever the copies.
    ASSERT_FALSE(result.preview.empty());
    EXPECT_TRUE(std::holds_alternative<PreviewRect>(result.preview.back()));
  }
}

TEST(PaintPass, ScaleDownCarriesAcrossCopies) {
  // A sd left empty on a later slot repeats the command of the copy before,
  // so the second copy differs from the first; the third and later equal the
  // second.
  Form form = hello_form("5");
  // Clears the scale-down of every slot, slot 18 included, so that only slot 5 sets one.
  for (int i = 0; i < Form::slot_count; ++i) form.set_text(SlotField::sd, i, "");
  form.set_text(SlotField::sd, 5, "3");
  PaintResult result = paint_pass(form);
  // In the first copy, slots 0 to 4 emit no scale-down because none has been set yet. Slot 5 emits
  // "<SD3>", and slots 6 to 17, though empty, repeat it.
  std::string first = "<RC10,20><F2>HELLO" + repeat("<RC0,0>", 4) + repeat("<RC0,0><SD3>", 13);
  std::string later = "<RC10,20><F2><SD3>HELLO" + repeat("<RC0,0><SD3>", 4) + repeat("<RC0,0><SD3>", 13);
  // Copies two to five are identical, so four repeats of the later copy follow the single first
  // one.
  EXPECT_EQ(result.ticket_code, first + repeat(later, 4));
  EXPECT_EQ(result.print_info, first + "<p>" + repeat(later + "<p>", 4));
}

TEST(PaintPass, SlotEighteenIsNeverEncoded) {
  Form form = hello_form("1");
  PaintResult before = paint_pass(form);
  form.set_text(SlotField::msg, 18, "NEVER");
  form.set_text(SlotField::font, 18, "code39");
  form.set_row(18, 100);
  // Message, font and row in slot 18 change neither the code, the print text, nor the number of
  // preview entries.
  PaintResult after = paint_pass(form);
  EXPECT_EQ(after.ticket_code, before.ticket_code);
  EXPECT_EQ(after.print_info, before.print_info);
  EXPECT_EQ(after.preview.size(), before.preview.size());
}

TEST(PaintPass, UpdateNoStopsBeforeDrawingButColoursTheAddress) {
  Form form = hello_form("1");
  form.update = "no";
  // The second argument is the socket state: connected, at this address.
  PaintResult result = paint_pass(form, {true, "127.0.0.1"});
  EXPECT_EQ(result.ticket_code, "");
  EXPECT_EQ(result.print_info, "");
  EXPECT_TRUE(result.preview.empty());
  // drawn stays false when update is "no", yet the address colour is still set.
  EXPECT_FALSE(result.drawn);
  EXPECT_EQ(result.ip_colour, colour_connected);
}

TEST(PaintPass, AddressColourNeedsAConnectedSocketWithAnAddress) {
  Form form = hello_form("1");
  // 0x00AAAA needs both a connected socket and a non-empty address; if either is missing the
  // colour is 0xFF0000.
  EXPECT_EQ(paint_pass(form, {true, "10.0.0.9"}).ip_colour, 0x00AAAAu);
  EXPECT_EQ(paint_pass(form, {true, ""}).ip_colour, 0xFF0000u);
  EXPECT_EQ(paint_pass(form, {false, "10.0.0.9"}).ip_colour, 0xFF0000u);
}

TEST(PaintPass, ResolutionSetsThePreviewScaleButNotTheCode) {
  // Where the preview draws "Hello" at column 20, row 10 (preview pixels).
  struct Case {
    const char* dpi;
    double x;
    double y;
  };
  // At 600 dpi the text lands at the origin. The drawn position changes with resolution while the
  // code does not.
  const Case cases[] = {{"200", 10.596413793103448, 5.34747475862069},
                        {"300", 7.052695081967213, 3.5591389377049185},
                        {"600", 0.0, 0.0}};
  Form reference = hello_form("1");
  std::string code = paint_pass(reference).ticket_code;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    Form form = hello_form("1");
    form.set_setting(Setting::dpi, c.dpi);
    PaintResult result = paint_pass(form);
    EXPECT_EQ(result.ticket_code, code);
    const auto& text = std::get<PreviewText>(result.preview.front());
    // Only the product is checked, so either the position or the scale may carry the resolution.
    EXPECT_NEAR(text.x * text.scale_x, c.x, 1e-9);
    EXPECT_NEAR(text.y * text.scale_y, c.y, 1e-9);
  }
}

TEST(PaintPass, OutlineFollowsTheTicketSize) {
  struct Case {
    const char* tlength;
    const char* twidth;
    double width;  // preview pixels
    double height;
  };
  // tlength sets the outline's width and twidth its height: 6.0 by 3.25 gives about 656 by 360
  // preview pixels.
  const Case cases[] = {{"6.0", "3.25", 655.98336, 359.99964}, {"2", "1.5", 218.66112, 166.15368}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tlength) + " x " + c.twidth);
    Form form = hello_form("1");
    form.set_setting(Setting::tlength, c.tlength);
    form.set_setting(Setting::twidth, c.twidth);
    PaintResult result = paint_pass(form);
    const auto& outline = std::get<PreviewRect>(result.preview.back());
    EXPECT_NEAR(outline.width, c.width, 1e-9);
    EXPECT_NEAR(outline.height, c.height, 1e-9);
    EXPECT_EQ(outline.colour, 0xFF0000u);
    EXPECT_EQ(outline.pen_size, 5);
  }
}

TEST(PaintPass, PreviewShowsTheFirstCopyOnly) {
  Form form = hello_form("3");
  form.set_text(SlotField::msg, 1, "7~");
  PaintResult result = paint_pass(form);
  // "7~" in slot 1 is drawn as "7". Three entries for three copies means only the first copy is
  // drawn.
  ASSERT_EQ(result.preview.size(), 3u);  // HELLO, 7, outline
  EXPECT_EQ(std::get<PreviewText>(result.preview[1]).text, "7");
}

TEST(PaintPass, AllMessagesEmptyStillSendsEveryPosition) {
  Form form = blank_form();
  PaintResult result = paint_pass(form);
  // A form with every message empty still emits all 18 positions, with "<F2>" on slot 0 and
  // "<SD1>" on every slot.
  EXPECT_EQ(result.ticket_code, "<RC0,0><F2><SD1>" + repeat("<RC0,0><SD1>", 17));
}

TEST(PaintPass, CopiesTextIsReadAsAWholeNumberOfCopies) {
  struct Case {
    const char* copies;
    int expected;
  };
  // Exponents count, so "1e1" gives 10 and "1e9" hits max_copies. "3 copies" reads its leading 3,
  // and "nan" gives 0 like other non-numbers.
  const Case cases[] = {{"2.7", 2}, {"3 copies", 3}, {"1e1", 10}, {"-2", 0}, {"1e9", max_copies}, {"nan", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    EXPECT_EQ(copy_count(c.copies), c.expected);
  }
}

TEST(PaintPass, HugeCopyCountIsCapped) {
  Form form = hello_form("1e9");
  PaintResult result = paint_pass(form);
  std::string copy = "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17);
  // The job is max_copies copies of 230 bytes each, and the last one is still whole.
  EXPECT_EQ(result.print_info.size(), (copy.size() + 3) * max_copies);
  EXPECT_EQ(result.ticket_code.size(), copy.size() * max_copies);
  EXPECT_EQ(result.print_info.substr(result.print_info.size() - copy.size() - 3), copy + "<p>");
}

TEST(PaintPass, At300DotsThePreviewShrinksAndTheCodeStays) {
  Form form = hello_form("1");
  form.set_setting(Setting::dpi, "300");
  PaintResult result = paint_pass(form);
  EXPECT_EQ(result.ticket_code, "<RC10,20><F2><SD1>HELLO" + repeat("<RC0,0><SD1>", 17));
  const auto& outline = std::get<PreviewRect>(result.preview.back());
  // Resolution changes neither the code nor the outline's width; only the text placement moves.
  EXPECT_NEAR(outline.width, 655.98336, 1e-9);  // the outline keeps its size
}

TEST(PaintPass, EmptyTicketSizeDrawsADegenerateOutline) {
  Form form = hello_form("1");
  form.set_setting(Setting::twidth, "");
  form.set_setting(Setting::tlength, "abc");
  PaintResult result = paint_pass(form);
  const auto& outline = std::get<PreviewRect>(result.preview.back());
  // An empty or non-numeric length or width reads as 0, and the outline is still drawn, at zero
  // size.
  EXPECT_EQ(outline.width, 0.0);
  EXPECT_EQ(outline.height, 0.0);
}

// A slot whose magnification or scale-down reads as 0 or infinity has no
// size to draw at; its text is left out of the preview rather than placed at
// a position that is not a number.
TEST(PaintPass, UnreadableSizesDrawNoText) {
  // Each row gives height, width and scale-down for slot 0. An empty width counts as unreadable
  // here, unlike an empty scale-down, which carries the last one.
  const char* sizes[][3] = {{"0", "1", "1"}, {"1", "", "1"}, {"1", "1", "0"}, {"1e999", "1", "1"}, {"0", "0", "0"}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::string(size[0]) + "," + size[1] + "," + size[2]);
    Form form = hello_form("1");
    form.set_text(SlotField::height, 0, size[0]);
    form.set_text(SlotField::width, 0, size[1]);
    form.set_text(SlotField::sd, 0, size[2]);
    PaintResult result = paint_pass(form);
    // The outline alone; the slot's code is made all the same.
    ASSERT_EQ(result.preview.size(), 1u);
    const auto* outline = std::get_if<PreviewRect>(&result.preview.front());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->colour, 0xFF0000u);
    // The code still starts with slot 0's position, so only drawing is skipped.
    EXPECT_EQ(result.ticket_code.substr(0, 9), "<RC10,20>");
  }
}

TEST(PaintPass, AKeptResultIsRewrittenWhole) {
  Form big = hello_form("50");
  Form small = hello_form("1");
  small.set_text(SlotField::msg, 0, "HI");
  PaintResult kept;
  // Fills kept with a 50-copy job first, so that anything left over from it would show against a
  // fresh pass of the small form.
  paint_pass_into(big, {}, kept);
  paint_pass_into(small, {true, "10.0.0.9"}, kept);
  PaintResult fresh = paint_pass(small, {true, "10.0.0.9"});
  EXPECT_EQ(kept.ticket_code, fresh.ticket_code);
  EXPECT_EQ(kept.print_info, fresh.print_info);
  // Preview entries are compared by value.
  EXPECT_TRUE(kept.preview == fresh.preview);
  EXPECT_EQ(kept.ip_colour, colour_connected);
  EXPECT_TRUE(kept.drawn);
  small.update = "no";
  paint_pass_into(small, {}, kept);
  EXPECT_EQ(kept.ticket_code, "");
  EXPECT_EQ(kept.print_info, "");
  EXPECT_TRUE(kept.preview.empty());
  EXPECT_FALSE(kept.drawn);
  // With a default socket state, the colour falls back to colour_disconnected instead of keeping
  // the earlier connected one.
  EXPECT_EQ(kept.ip_colour, colour_disconnected);
}

// The pass reuses the text of a copy when nothing varies from copy to copy;
// whatever the form, it must produce exactly what encoding every copy slot
// by slot produces.
std::string joined_runs(const PrintRuns& print) {
  // Rebuilds the full print text by appending each run's copy text as many times as the run says;
  // a run count of zero fails the check.
  std::string text;
  for (const CopyRun& run : print.runs) {
    EXPECT_GT(run.times, 0u);
    for (std::size_t r = 0; r < run.times; ++r) text.append(run.copy_text());
  }
  return text;
}

void expect_same_as_copy_by_copy(const Form& original) {
  // Three copies of one form are painted by the pass, encoded copy by copy, and painted as runs.
  // All three must agree on code, print text, preview and the setting writes.
  Form by_pass = original;
  Form by_copy = original;
  PaintResult result = paint_pass(by_pass);
  testing::EncodedPass reference = testing::encode_copy_by_copy(by_copy);
  EXPECT_EQ(result.ticket_code, reference.ticket_code);
  EXPECT_EQ(result.print_info, reference.print_info);
  ASSERT_FALSE(result.preview.empty());
  // Drops the final entry, the ticket outline, before comparing with the reference preview.
  DisplayList drawn(result.preview.begin(), result.preview.end() - 1);
  EXPECT_TRUE(drawn == reference.preview);
  EXPECT_EQ(settings_text(by_pass), settings_text(original));  // the pass only asks for its writes
  apply_writes(by_pass, result.writes);
  // Applying the returned writes must leave the settings exactly as copy-by-copy encoding changed
  // them.
  EXPECT_EQ(settings_text(by_pass), settings_text(by_copy));
  // Runs of copies, the streamed form of the same job, and the same writes.
  Form by_runs = original;
  PrintRuns print = paint_print_runs(by_runs);
  apply_writes(by_runs, print.pass.writes);
  EXPECT_EQ(joined_runs(print), reference.print_info);
  // print.size() must give the job's full length without joining the runs.
  EXPECT_EQ(print.size(), reference.print_info.size());
  // The runs path leaves the pass's own print text empty, so the job is held only in the runs.
  EXPECT_EQ(print.pass.print_info, "");
  EXPECT_EQ(settings_text(by_runs), settings_text(by_copy));
}

TEST(PaintPass, ReusedCopiesEqualCopyByCopyEncoding) {
  using testing::SlotSpec;
  struct Case {
    const char* name;
    std::vector<SlotSpec> slots;
    const char* copies;
  };
  const Case cases[] = {
      {"scale-down left empty after a digit",
       {{.sd = "", .msg = "A"}, {.sd = "", .msg = "B"}, {.sd = "4", .msg = "C"}, {.sd = "", .msg = "D"}}, "6"},
      {"every scale-down empty", {{.sd = "", .msg = "A"}}, "4"},
      {"typed kind before a scalable font", {{.font = "F99", .msg = "A"}, {.font = "RTF1", .height = "9", .msg = "B"}},
       "5"},
      {"mixture of kinds",
       {{.font = "F3", .msg = "A"}, {.font = "code39", .height = "9", .width = "2", .rot = "-90", .msg = "12"},
        {.font = "QR6", .width = "3", .msg = "Q"}, {.font = "BMP", .rot = "180"}, {.font = "RTF2", .height = "", .msg = "R"},
        {.font = "UPC", .height = "5", .msg = "123456789012"}, {.sd = "", .msg = "Z"}},
       "7"},
      {"serial slot", {{.msg = "1~"}, {.sd = "", .msg = "A"}}, "5"},
      {"increment slot", {{.msg = "1", .inc = "2"}, {.font = "EAN13", .msg = "123", .inc = "-1"}}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form = testing::form_with(c.slots);
    // Slot 3 is BMP in the mixture case. This gives it a two-byte graphic "xy", announced by
    // "<G2>".
    form.graphics[3] = "<bmp><G2>xy";
    form.set_setting(Setting::copies, c.copies);
    expect_same_as_copy_by_copy(form);
  }
}

TEST(PaintPass, ReusedCopiesEqualCopyByCopyEncodingForManyForms) {
  const std::array<const char*, 32> kinds = {"F2",  "F3",    "F6",   "F9",     "F10",     "F11", "F12", "F13",
                                             "RTF1", "RTF3", "RTF7", "RTF10",  "I25",     "UPC", "EAN13", "code39",
                                             "code128", "QR4", "QR6", "QR8",   "BMP",     "PCX", "JPG", "F99",
                                             "",    "R",     "RTFX", "F2",     "F2",      "F3",  "code39", "RTF1"};
  const std::array<const char*, 6> sizes = {"1", "2", "", "12", "0", "3"};
  const std::array<const char*, 5> sds = {"1", "2", "", "", "3"};
  const std::array<const char*, 6> rots = {"0", "0", "-90", "+90", "180", "45"};
  const std::array<const char*, 8> msgs = {"", "HELLO", "123456789012", "1", "0042", "Caf\xC3\xA9", "X", "12.5"};
  const std::array<const char*, 6> incs = {"", "", "", "", "1", "-3"};
  const std::array<const char*, 6> copies = {"1", "2", "3", "7", "12", "0"};
  // Half the forms have neither a serial nor an increment, so their copies
  // can be reused.
  std::mt19937 random(20240611);  // fixed: the same forms on every run
  // Draws one entry from any array, using the generator's next value modulo the array's size.
  auto pick = [&](const auto& choices) { return choices[random() % choices.size()]; };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Form form = blank_form();
    // Only the encoded slots are filled, with rows below 700 and columns below 1200.
    for (int slot = 0; slot < Form::encoded_slot_count; ++slot) {
      testing::put(form, slot,
                   {.font = pick(kinds), .row = static_cast<int>(random() % 700), .column = static_cast<int>(random() % 1200),
                    .height = pick(sizes), .width = pick(sizes), .sd = pick(sds), .rot = pick(rots),
                    .msg = pick(msgs), .inc = round % 3 == 0 ? pick(incs) : ""});
      // About one slot in four gets a PCX graphic whose bytes name the slot, so graphics differ
      // between slots.
      if (random() % 4 == 0) form.graphics[static_cast<std::size_t>(slot)] = "<pcx><G1>" + std::to_string(slot);
    }
    // One round in four puts a serial "7~" in a random slot from 0 to 17, which makes copies
    // differ.
    if (round % 4 == 1) form.set_text(SlotField::msg, static_cast<int>(random() % 18), "7~");
    form.gwidth = 40;
    form.gheight = 30;
    form.set_setting(Setting::copies, pick(copies));
    // Every fifth round paints at 300 dpi.
    form.set_setting(Setting::dpi, round % 5 == 0 ? "300" : "200");
    expect_same_as_copy_by_copy(form);
  }
}

}  // namespace
}  // namespace karvel

namespace karvel {
namespace {

// A job that would pass the size limit is cut at whole copies, and the pass
// says how many it left out, whether the copies repeat or count.
TEST(PaintPass, PrintTextStopsAtTheSizeLimitAndSaysSo) {
  struct Case {
    const char* name;
    const char* serial;  // slot 1's message
  };
  const Case cases[] = {{"repeated copies", "PLAIN"}, {"counting copies", "100~"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form form;
    apply_startup_limits(form);
    form.set_text(SlotField::font, 0, "BMP");
    // The 10000-byte graphic in slot 0 makes each copy large, so a byte limit falls inside the
    // job.
    import_graphic(form, 0, std::string(10000, 'B'), "/tmp/big.bmp");
    form.set_text(SlotField::msg, 1, c.serial);
    form.set_setting(Setting::copies, "10");

    PaintResult whole;
    paint_pass_into(form, {}, whole);
    ASSERT_EQ(whole.copies_left_out, 0);
    // The copies are equal in length, because a serial from 100 stays three digits through 109.
    // Dividing by 10 therefore gives the exact size of one copy.
    std::size_t job_per_copy = whole.print_info.size() / 10;
    std::size_t code_per_copy = whole.ticket_code.size() / 10;

    PaintResult cut;
    // A limit of four copies plus 10 bytes fits four whole copies. The fifth would pass the limit,
    // so six are left out and nothing of the fifth is sent.
    paint_pass_into(form, {}, cut, 4 * job_per_copy + 10);
    EXPECT_EQ(cut.copies_left_out, 6);
    EXPECT_EQ(cut.print_info, whole.print_info.substr(0, 4 * job_per_copy));
    EXPECT_EQ(cut.ticket_code, whole.ticket_code.substr(0, 4 * code_per_copy));
    // The runs path stops at the same copy and reports the same count.
    PrintRuns cut_runs = paint_print_runs(form, {}, 4 * job_per_copy + 10);
    EXPECT_EQ(cut_runs.pass.copies_left_out, 6);
    EXPECT_EQ(joined_runs(cut_runs), cut.print_info);

    PaintResult none;
    // A limit one byte short of a single copy leaves out all ten and sends nothing.
    paint_pass_into(form, {}, none, job_per_copy - 1);
    EXPECT_EQ(none.copies_left_out, 10);
    EXPECT_EQ(none.print_info, "");
  }
}

// Runs of copies refer to a graphic's bytes in the form instead of copying
// them, so a job with a large graphic is held once however it is streamed.
TEST(PaintPass, RunsBorrowGraphicBytesFromTheForm) {
  Form form = testing::blank_form();
  form.set_text(SlotField::font, 0, "BMP");
  import_graphic(form, 0, std::string(1 << 20, 'B'), "/tmp/big.bmp");
  form.set_text(SlotField::msg, 1, "AFTER");
  form.set_setting(Setting::copies, "3");
  // A view into the form's own graphic; pieces are compared with its address.
  const std::string_view command = form.graphics[0];

  PrintRuns print = paint_print_runs(form);
  std::size_t copies = 0;
  std::string joined;
  for (const CopyRun& run : print.runs) {
    int borrowed = 0;
    for (const CopyPiece& piece : run.pieces) {
      // The same address and length mean the piece points into the form rather than holding its
      // own bytes.
      if (piece.bytes().data() == command.data()) {
        EXPECT_EQ(piece.bytes().size(), command.size());
        ++borrowed;
      }
    }
    // Each run holds the graphic once, whether it stands for one copy or several.
    EXPECT_EQ(borrowed, 1);
    copies += run.times;
    for (std::size_t r = 0; r < run.times; ++r) joined += run.copy_text();
  }
  // The run counts add up to the three copies asked for.
  EXPECT_EQ(copies, 3u);
  Form whole = form;
  EXPECT_EQ(joined, paint_pass(whole).print_info);
}

}  // namespace
}  // namespace karvel
