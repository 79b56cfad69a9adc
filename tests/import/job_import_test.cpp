// The round trip: a designer form's job imported back gives a form whose
// ticket code and print text are byte for byte the original's, copies and
// serial numbers included; jobs written by hand print as they did or say
// what they lost.

#include "import/job_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "files/form_snapshot.h"
#include "files/graphic_import.h"
#include "files/settings_file.h"
#include "form/element_catalogue.h"
#include "import/printed_match.h"
#include "import/ticket_reader.h"
#include "pass/paint_pass.h"
#include "render/test_pictures.h"
#include "test_form.h"

namespace karvel::import {
namespace {

using karvel::testing::blank_form;
using karvel::testing::put;
using karvel::testing::SlotSpec;

// A picture's file bytes, imported into the slot with index `slot` by import_graphic.
struct Graphic {
  int slot;
  std::string bytes;
};

// A designer form in the terms its settings take: dpi and copies are strings as typed, with
// defaults of 200 dpi and one copy.
struct FormCase {
  std::string name;
  std::string dpi = "200";
  std::string copies = "1";
  std::vector<SlotSpec> slots;  // slots 0, 1, ... in order
  std::vector<Graphic> graphics;
};

// The dpi is set first, then slot i is filled from c.slots[i], then each picture goes into its
// slot, and the copies are set last.
Form form_of(const FormCase& c) {
  Form form = blank_form();
  form.set_setting(Setting::dpi, c.dpi);
  for (std::size_t i = 0; i < c.slots.size(); ++i) put(form, static_cast<int>(i), c.slots[i]);
  for (const Graphic& g : c.graphics) import_graphic(form, g.slot, g.bytes, "/tmp/picture");
  form.set_setting(Setting::copies, c.copies);
  return form;
}

// The ticket index counts from 0: passing 2 imports the third ticket of the job, as
// TicketsThatAreNoCopiesAreNamed shows with "B".
ImportResult import_of(std::string_view job, const std::string& dpi, std::size_t ticket = 0) {
  ImportOptions options;
  options.dpi = dpi;
  options.ticket = ticket;
  return import_job(job, options);
}

// A blank form's snapshot is laid under the import by imported_snapshot and restored, so the
// imported form comes back the way a saved snapshot would.
Form form_from(const ImportResult& result) {
  Form form = blank_form();
  restore_snapshot(form, imported_snapshot(result, take_snapshot(form)));
  return form;
}

// The settings file and the --set assignments rebuild the same form's job.
Form rebuilt_from_files(const Form& imported, const ImportResult& result) {
  // Only the settings text and the assignments are used here, not the imported form itself, so a
  // job rebuilt this way must match without any state the snapshot carried.
  Form form = blank_form();
  restore_settings(form, settings_text(imported));
  // The copies come from the first assignment, which ARunOfNumbersBecomesCopies shows is always
  // "copies".
  form.set_setting(Setting::copies, result.assignments().front().second);
  for (const auto& [name, value] : result.assignments()) {
    // For "inc[1]", substr(4) is "1]" and std::stoi stops at the ']', which gives slot 1.
    if (name.rfind("inc[", 0) == 0) form.set_text(SlotField::inc, std::stoi(name.substr(4)), value);
  }
  return form;
}

// Three print paths must match byte for byte: the original painted, the imported form painted, and
// the form rebuilt from the settings file and assignments. The import must also list no omissions
// and must count the form's copies.
void expect_round_trip(const Form& original, const std::string& name) {
  const PaintResult before = paint_pass(original);
  const ImportResult result = import_of(before.print_info, original.setting(Setting::dpi));
  const Form imported = form_from(result);
  const PaintResult after = paint_pass(imported);
  EXPECT_EQ(after.ticket_code, before.ticket_code) << name;
  EXPECT_EQ(after.print_info, before.print_info) << name;
  EXPECT_EQ(paint_pass(rebuilt_from_files(imported, result)).print_info, before.print_info) << name << " (files)";
  // The first reason is read only when there is one, so a passing case never indexes an empty
  // list.
  EXPECT_TRUE(result.omissions.empty()) << name << ": " << (result.omissions.empty() ? "" : result.omissions[0].reason);
  // The "0" prefix turns an empty copies setting into 0, which max raises to 1; "3" reads as "03",
  // which is 3.
  EXPECT_EQ(result.copies, std::max(1, std::stoi("0" + original.setting(Setting::copies)))) << name;
}

// Three rows of eight dots, so the picture is 8 wide and 3 high.
std::string small_bmp() {
  return render::testing::make_bmp({"##..##..", "..##..##", "########"}, 1, render::testing::BmpLayout::bottom_up);
}
// Two rows of eight dots: 8 wide and 2 high.
std::string small_pcx() { return render::testing::make_pcx({"#.#.#.#.", "########"}, 1); }

TEST(ImportRoundTrip, HandPickedForms) {
  const std::vector<FormCase> cases = {
      {.name = "every resident font",
       .slots = {{.font = "F2", .row = 10, .column = 20, .msg = "HELLO"},
                 {.font = "F3", .row = 40, .column = 20, .height = "2", .width = "3", .msg = "F3"},
                 {.font = "F6", .row = 80, .msg = "F6"},
                 {.font = "F9", .row = 120, .sd = "2", .msg = "F9"},
                 {.font = "F10", .row = 160, .msg = "F10"},
                 {.font = "F11", .row = 200, .msg = "F11"},
                 {.font = "F12", .row = 240, .msg = "F12"},
                 {.font = "F13", .row = 280, .msg = "Café"},
                 {.font = "F2", .row = 320, .msg = "again"}}},
      {.name = "scalable fonts between resident ones",
       .slots = {{.font = "F2", .row = 10, .msg = "A"},
                 {.font = "RTF1", .row = 40, .height = "12", .msg = "Total"},
                 {.font = "F2", .row = 80, .msg = "printed in the scalable font"},
                 {.font = "RTF10", .row = 120, .height = "30", .sd = "", .msg = "Big"},
                 {.font = "F3", .row = 160, .sd = "", .msg = "scale-down repeated"}}},
      {.name = "every barcode",
       .slots = {{.font = "I25", .row = 10, .column = 15, .height = "50", .width = "2", .msg = "123456"},
                 {.font = "UPC", .row = 80, .height = "40", .width = "2", .msg = "123456789012"},
                 {.font = "EAN13", .row = 140, .height = "40", .width = "3", .msg = "4006381333931"},
                 {.font = "code39", .row = 200, .height = "30", .width = "2", .msg = "ABC"},
                 {.font = "code128", .row = 260, .height = "30", .width = "1", .msg = "abc-123"},
                 {.font = "F2", .row = 320, .msg = "text after bars"}}},
      {.name = "every rotation of every class",
       .slots = {{.font = "F2", .row = 200, .column = 200, .rot = "-90", .msg = "left"},
                 {.font = "F2", .row = 200, .column = 300, .rot = "+90", .msg = "right"},
                 {.font = "F2", .row = 300, .column = 300, .rot = "180", .msg = "upside"},
                 {.font = "RTF3", .row = 300, .column = 500, .height = "20", .rot = "-90", .msg = "rtf"},
                 {.font = "code39", .row = 100, .column = 600, .height = "30", .width = "2", .rot = "+90", .msg = "A1"},
                 {.font = "code128", .row = 100, .column = 700, .height = "30", .width = "2", .rot = "180", .msg = "B2"},
                 {.font = "I25", .row = 100, .column = 800, .height = "30", .width = "2", .rot = "-90", .msg = "12"},
                 {.font = "QR4", .row = 400, .column = 100, .width = "2", .rot = "-90", .msg = "qr turned"},
                 {.font = "F2", .row = 500, .column = 100, .rot = "0", .msg = "after QR"},
                 {.font = "QR8", .row = 400, .column = 400, .width = "3", .rot = "+90", .msg = "q2"},
                 {.font = "QR6", .row = 400, .column = 700, .width = "3", .rot = "180", .msg = "q3"},
                 {.font = "F2", .row = 600, .column = 100, .rot = "180", .msg = "relies on the QR's rotation"}}},
      {.name = "bars of both letters between QR slots, none sending its rotation",
       .slots = {{.font = "F13", .row = 200, .column = 300, .rot = "180", .msg = "turned"},
                 {.font = "QR4", .row = 300, .column = 300, .width = "4", .rot = "0", .msg = "a"},
                 {.font = "I25", .row = 500, .column = 300, .height = "30", .width = "2", .rot = "0", .msg = "1234"},
                 {.font = "QR4", .row = 300, .column = 500, .width = "4", .rot = "+90", .msg = "b"},
                 {.font = "code128", .row = 500, .column = 600, .height = "30", .width = "2", .rot = "+90", .msg = "7"},
                 {.font = "F2", .row = 600, .column = 100, .rot = "0", .msg = "upright again"}}},
      {.name = "serials and increments over copies",
       .copies = "4",
       .slots = {{.font = "F2", .row = 10, .msg = "1000~"},
                 {.font = "F3", .row = 50, .msg = "500", .inc = "5"},
                 {.font = "code128", .row = 100, .height = "30", .width = "2", .msg = "99", .inc = "-3"},
                 {.font = "EAN13", .row = 160, .height = "30", .width = "2", .msg = "400638133393", .inc = "1"},
                 {.font = "QR6", .row = 300, .width = "2", .msg = "7", .inc = "100"},
                 {.font = "F2", .row = 500, .msg = "constant"}}},
      {.name = "graphics BMP and PCX",
       .slots = {{.font = "BMP", .row = 20, .column = 30},
                 {.font = "PCX", .row = 100, .column = 30, .rot = "-90"},
                 {.font = "BMP", .row = 200, .column = 30},
                 {.font = "F2", .row = 300, .msg = "under the pictures"}},
       .graphics = {{0, small_bmp()}, {1, small_pcx()}}},
      {.name = "resolution 300 with copies",
       .dpi = "300",
       .copies = "3",
       .slots = {{.font = "F6", .row = 900, .column = 1700, .msg = "far corner"},
                 {.font = "QR4", .row = 20, .width = "4", .msg = "300 dpi", .inc = "0"},
                 {.font = "F2", .row = 700, .msg = "42", .inc = "1"}}},
      {.name = "empty messages and magnifications as typed",
       .slots = {{.font = "F2", .row = 1, .height = "01", .width = "2"},
                 {.font = "RTF2", .row = 2, .height = "08"},
                 {.font = "F12", .row = 3, .height = "12", .width = "12", .sd = "9", .msg = "x"}}},
  };
  // Each case goes through the full round trip, and its name is attached to any failure it causes.
  for (const FormCase& c : cases) expect_round_trip(form_of(c), c.name);
}

TEST(ImportRoundTrip, GraphicBlocksTakeTheSizeOfTheLastPicture) {
  // The PCX (8 by 2) goes into slot 0 and the BMP (8 by 3) into slot 1, so the BMP is the last
  // picture.
  const Form original = form_of({.name = "two pictures",
                                 .slots = {{.font = "PCX", .row = 20}, {.font = "BMP", .row = 100}},
                                 .graphics = {{0, small_pcx()}, {1, small_bmp()}}});
  const Form imported = form_from(import_of(paint_pass(original).print_info, "200"));
  // The imported block size is the BMP's 8 by 3, not the PCX's 8 by 2, while the BMP's own bytes
  // come back unchanged.
  EXPECT_EQ(imported.gwidth, 8);
  EXPECT_EQ(imported.gheight, 3);
  EXPECT_EQ(imported.graphics[1], original.graphics[1]);
}

TEST(ImportRoundTrip, TheStartUpTicket) {
  Form form = blank_form();
  // A form with nothing put in it still prints a ticket, and its ticket code must survive the
  // import.
  const PaintResult blank = paint_pass(form);
  const ImportResult result = import_of(blank.print_info, "200");
  EXPECT_EQ(paint_pass(form_from(result)).ticket_code, blank.ticket_code);
}

// Seeded random forms of every kind, rotation, position and serial.
TEST(ImportRoundTrip, SeededRandomForms) {
  // A fixed seed draws the same 300 forms on every run, so a failure can be reproduced by its form
  // number.
  std::mt19937 random(20261214);
  std::vector<std::string> kinds;
  for (const ElementKind& k : element_kinds()) {
    // Graphic kinds are left out, and BMP is added back by hand, so it is the only picture kind
    // drawn and each one gets small_bmp's bytes.
    if (k.offered && k.element_class != ElementClass::graphic) kinds.emplace_back(k.name);
  }
  kinds.emplace_back("BMP");
  auto pick = [&](const auto& list) { return list[random() % list.size()]; };
  // Both bounds are inclusive: number(1, 3) is 1 + r % 3, which is 1, 2 or 3.
  auto number = [&](int low, int high) { return std::to_string(low + static_cast<int>(random() % (high - low + 1))); };
  const std::vector<std::string> rotations{"0", "-90", "+90", "180"};
  const std::vector<std::string> words{"A", "HELLO", "x y", "Tot 12", "ÄÖ", "", "42", "abc-9"};
  for (int n = 0; n < 300; ++n) {
    FormCase c{.name = "random form " + std::to_string(n)};
    // About one form in four is drawn at 300 dpi.
    c.dpi = random() % 4 == 0 ? "300" : "200";
    c.copies = number(1, 3);
    // A form gets between 1 and 18 slots, the most a ticket prints.
    const int used = 1 + static_cast<int>(random() % 18);
    for (int s = 0; s < used; ++s) {
      SlotSpec spec;
      spec.font = pick(kinds);
      // Rows up to 650 and columns up to 1180 stay inside the reach named for a 200 dpi ticket
      // (rows to 659, columns to 1189).
      spec.row = std::stoi(number(0, 650));
      spec.column = std::stoi(number(0, 1180));
      spec.height = number(1, 40);
      spec.width = number(1, 4);
      spec.sd = random() % 5 == 0 ? "" : number(1, 3);
      spec.rot = pick(rotations);
      const ElementKind* kind = find_element_kind(spec.font);
      // Barcodes take digits from 10 to 999999, and every other kind takes a word, which may be
      // empty or non-ASCII.
      const bool digits = kind->element_class == ElementClass::barcode;
      spec.msg = digits ? number(10, 999999) : pick(words);
      // One slot in four becomes a counter. A non-barcode slot takes a number with a final '~'
      // half the time. Any other counter, and every barcode counter, takes a number with an
      // increment from -20 to 20.
      if (random() % 4 == 0) {
        if (random() % 2 == 0 && !digits) {
          spec.msg = number(0, 5000) + "~";
        } else {
          spec.msg = number(0, 5000);
          spec.inc = number(-20, 20);
        }
      }
      c.slots.push_back(spec);
    }
    // Each BMP slot gets the picture at its own index, so no graphic slot is left without bytes.
    if (std::find_if(c.slots.begin(), c.slots.end(), [](const SlotSpec& s) { return s.font == "BMP"; }) != c.slots.end()) {
      for (std::size_t s = 0; s < c.slots.size(); ++s) {
        if (c.slots[s].font == "BMP") c.graphics.push_back({static_cast<int>(s), small_bmp()});
      }
    }
    expect_round_trip(form_of(c), c.name);
    // Stopping here keeps one bad import from burying the output under up to 300 repeated
    // failures.
    if (HasFailure()) return;  // the first failing form says enough
  }
}

// A job written by hand, whether the imported form prints it unchanged, and the omission reasons
// expected in their listed order.
struct OutsideJob {
  std::string name;
  std::string job;
  bool prints_the_same;
  std::vector<std::string> omissions;  // each reason, in order
};

TEST(ImportOutsideJobs, PrintAsTheJobOrSayWhatIsLost) {
  const std::vector<OutsideJob> cases = {
      {"hand-written tags", "<RC20,20><F3>HELLO<RC60,20><HW2,2><F2>WORLD<p>", true, {}},
      {"an unknown tag inside a text", "<RC20,20><F3>HEL<ZZ>LO<p>", false, {"unknown or malformed tag <ZZ>, skipped"}},
      {"text before any position", "<F6>START<p>", true, {}},
      {"a lone setting no element reads", "<RC20,20>HI<X5><p>", true,
       {"<X5> changes nothing this ticket prints: no slot sends it"}},
      {"text continued after another element", "<RC20,20>AB<HW2,2>CD<p>", false,
       {"<HW2,2> changes nothing this ticket prints: no slot sends it",
        "text after text at byte 9 without a position of its own: a slot starts at its own <RC>, not imported"}},
      {"extra spacing between tags", "<RC20,20>\r\n<F3>HELLO\r\n<p>\r\n", false,
       {"spacing between commands (2 bytes) not imported: the printer moves the text on by it",
        "2 bytes after the last <p> print nothing: not imported"}},
      {"a graphic longer than the job", "<RC10,10><SP10,10><bmp><G1000000>BM", false,
       {"graphic claims 1000000 bytes, the job holds 2: not imported",
        "no <p> ends this ticket, so the printer would not print it; the imported form's ticket ends with one"}},
      {"a graphic position no graphic takes", "<RC20,20><SP30,30>HI<p>", true,
       {"<SP30,30> changes nothing this ticket prints: no slot sends it"}},
      {"a position beyond the ticket", "<RC900,20>far<p>", true,
       {"row 900, column 20 lies beyond the slots' reach on this ticket (rows to 659, columns to 1189): moved within "
        "it; --size or --dpi gives a larger ticket"}},
      {"data ending in a tilde", "<RC20,20>A~<p>", false,
       {"data ending in '~' cannot be a message (a final '~' asks for a serial number): imported without it"}},
      {"a QR turned by its own command", "<RC10,10>A<RL><RC100,100><X3><QR4>{Q}<p>", false,
       {"QR symbol printed turned -90, a rotation only its own commands select: a QR slot sends none, so it prints "
        "turned 0"}},
  };
  // Each job is imported at 200 dpi as ticket 0 and compared with the imported form on a default
  // ticket. prints_the_same holds when printed_difference finds nothing.
  for (const OutsideJob& c : cases) {
    const ImportResult result = import_of(c.job, "200");
    const Form form = form_from(result);
    // Every case must yield at least one ticket, or the checks that follow would compare nothing.
    ASSERT_GE(result.tickets_in_job, 1u) << c.name;
    EXPECT_EQ(!printed_difference(c.job, 0, form, render::TicketGeometry{}).has_value(), c.prints_the_same) << c.name;
    std::vector<std::string> reasons;
    for (const Omission& o : result.omissions) reasons.push_back(o.reason);
    EXPECT_EQ(reasons, c.omissions) << c.name;
  }
}

TEST(ImportOutsideJobs, MoreElementsThanSlotsAreListed) {
  std::string job;
  // Twenty elements sit at rows 0, 30, ... 570, each with text "E0" to "E19".
  for (int i = 0; i < 20; ++i) job += "<RC" + std::to_string(i * 30) + ",10>E" + std::to_string(i);
  job += "<p>";
  const ImportResult result = import_of(job, "200");
  ASSERT_EQ(result.omissions.size(), 2u);
  EXPECT_EQ(result.omissions[0].reason, "text: more elements than the 18 slots a ticket prints, not imported");
  // The slots fill with E0 to E17, so the first omission falls at the text of E18: "<RC540,10>" is
  // 10 bytes, which puts the offset right after it.
  EXPECT_EQ(result.omissions[0].offset, job.find("<RC540,10>") + 10);
  EXPECT_EQ(result.sources.size(), 18u);
}

TEST(ImportOutsideJobs, TicketsThatAreNoCopiesAreNamed) {
  // Four tickets, of which the second already differs from the first in slot 0.
  const std::string job = "<RC10,10>A1<p><RC10,10>A2<p><RC10,10>B<p><RC10,10>C<p>";
  const ImportResult result = import_of(job, "200");
  // All four tickets are counted, but none after the first becomes a copy, and the three left out
  // are named in a single omission.
  EXPECT_EQ(result.tickets_in_job, 4u);
  EXPECT_EQ(result.copies, 1);
  ASSERT_EQ(result.omissions.size(), 1u);
  EXPECT_EQ(result.omissions[0].reason,
            "tickets 2 to 4 not imported: ticket 2 is no copy of ticket 1 (slot 0 prints 'A2' after 'A1')");
  // Asking for ticket index 2 imports the third ticket, "B", and still lists one omission.
  const ImportResult third = import_of(job, "200", 2);
  EXPECT_EQ(third.form_slots[0].msg, "B");
  EXPECT_EQ(third.omissions.size(), 1u);
}

TEST(ImportOutsideJobs, ARunOfNumbersBecomesCopies) {
  std::string job;
  // Slot 1 prints 70, 63, 56, 49 and 42 over the five tickets, while slot 0 prints the same "No. "
  // each time.
  for (int i = 0; i < 5; ++i) job += "<RC10,10><F3>No. <RC10,200>" + std::to_string(70 - 7 * i) + "<p>";
  const ImportResult result = import_of(job, "200");
  EXPECT_EQ(result.copies, 5);
  ASSERT_EQ(result.serials.size(), 1u);
  EXPECT_EQ(result.serials[0].slot, 1);
  EXPECT_EQ(result.serials[0].step, -7);
  // The copies assignment always comes first, followed by one inc[N] for each serial slot.
  EXPECT_EQ(result.assignments(), (std::vector<std::pair<std::string, std::string>>{{"copies", "5"}, {"inc[1]", "-7"}}));
  // Finding 42, the fifth number of the run, in the imported form's print text shows that the
  // start 70, the step -7 and the five copies all carried over.
  EXPECT_NE(paint_pass(form_from(result)).print_info.find("<RC10,200>42"), std::string::npos);
}

}  // namespace
}  // namespace karvel::import

namespace karvel::import {
namespace {

// Jobs larger than the parser's pieces come back whole: a graphic and a
// message that straddle the pieces, over copies, byte for byte.
TEST(ImportLimits, TicketsLongerThanAPieceComeBackWhole) {
  // The picture has 500 rows of 1100 dots, and every third row holds 400 set dots.
  std::vector<std::string> rows(500, std::string(1100, '.'));
  for (std::size_t r = 0; r < rows.size(); r += 3) rows[r] = std::string(400, '#');
  const std::string picture = render::testing::make_bmp(rows, 8, render::testing::BmpLayout::bottom_up);
  // This check fails the test outright if the picture ever stops exceeding 65536 bytes, so the
  // straddling is never silently lost.
  ASSERT_GT(picture.size(), std::size_t{1} << 16);
  std::string message;
  // Words are added until the message reaches at least 300000 bytes.
  for (int i = 0; message.size() < 300000; ++i) message += "word" + std::to_string(i) + " ";
  expect_round_trip(form_of({.name = "a long message and a large picture",
                             .copies = "3",
                             .slots = {{.font = "F2", .row = 10, .column = 10, .msg = message},
                                       {.font = "BMP", .row = 100},
                                       {.font = "F3", .row = 200, .msg = "after"}},
                             .graphics = {{1, picture}}}),
                    "long");
}

// A job built to overload the import, with the start of one reason that must appear (empty means
// none is checked), whether the ticket is read whole, and whether the listed omissions are capped.
struct HostileJob {
  const char* name;
  std::string job;
  std::string omission;  // the start of one listed reason
  bool ticket_whole;
  bool list_capped;
};

// Of a hostile ticket the import holds a bounded part and counts the rest;
// the omissions listed stop at largest_omission_list and a last line counts
// the others.
TEST(ImportLimits, AHostileTicketIsHeldWithinBounds) {
  // Space is reserved up front so that repeating a piece tens of thousands of times does not keep
  // reallocating.
  auto repeat = [](std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  // In "commands past the cap", the leading <RC10,10>, the largest_ticket_commands + 10 repeats
  // and the closing <p> make 12 more commands than are read. With the cap at 4096, as the reason
  // states, that is 4108 commands, of which 12 are left.
  const std::vector<HostileJob> cases = {
      {"rotation tags", "<RC10,10>A" + repeat("<RL>", 20000) + "<p>",
       "<RL> is replaced before anything prints with it", false, true},
      {"commands past the cap", "<RC10,10>A" + repeat("<RC10,10>", largest_ticket_commands + 10) + "<p>",
       "12 commands from here on not imported: the import reads at most 4096 of a ticket", false, false},
      {"plain text", "<RC10,10>" + std::string(3 * largest_ticket_text, 'A'),
       std::to_string(2 * largest_ticket_text) + " bytes of text from here on not imported", false, false},
      // The parser's findings past the cap are one line, after the first
      // listed: that line alone is not listed.
      {"unknown tags", "<RC10,10>A" + repeat("<ZZ>", largest_ticket_findings + 500) + "<p>", "", false, true},
      {"a designer's ticket", "<RC10,10><F2>HELLO<p>", "", true, false},
  };
  for (const HostileJob& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = import_of(c.job, "200");
    EXPECT_EQ(result.ticket_whole, c.ticket_whole);
    // Beyond largest_omission_list, only one more entry may appear: the line that counts the rest.
    EXPECT_LE(result.omissions.size(), largest_omission_list + 1);
    EXPECT_EQ(result.omissions_not_listed > 0, c.list_capped);
    if (std::string_view(c.name) == "unknown tags") EXPECT_EQ(result.omissions_not_listed, 1u);
    if (c.list_capped) {
      // When the list is capped, its last entry gives the exact count of the reasons it did not
      // list.
      EXPECT_EQ(result.omissions.back().reason, std::to_string(result.omissions_not_listed) +
                                                    " more parts not imported from here on, not listed: the list "
                                                    "stops at " + std::to_string(largest_omission_list));
    }
    if (!c.omission.empty()) {
      EXPECT_TRUE(std::any_of(result.omissions.begin(), result.omissions.end(),
                              [&c](const Omission& o) { return o.reason.rfind(c.omission, 0) == 0; }));
    }
    // Every offset must point inside the job, even for reasons counted near a cap.
    for (const Omission& o : result.omissions) EXPECT_LE(o.offset, c.job.size());
    std::size_t held = 0;
    // The text held across all slots stays within largest_ticket_text, however much the job
    // carried.
    for (const FieldSlot& slot : result.form_slots) held += slot.msg.size();
    EXPECT_LE(held, largest_ticket_text);
    // A ticket cut short is not compared dot for dot. printed_difference is given the result here,
    // not a ticket index, so it can say why.
    if (!c.ticket_whole) {
      const Form form = form_from(result);
      const auto difference = printed_difference(c.job, result, form, render::TicketGeometry{});
      ASSERT_TRUE(difference.has_value());
      EXPECT_EQ(difference->message, "ticket 1 is longer than the import reads: the imported form prints only its "
                                     "start, not compared dot for dot");
    }
  }
}

// A ticket asked for past the job's last: what is said of the job keeps to
// the list's length as on every other path.
TEST(ImportLimits, TheListStaysCappedWhenTheTicketAskedForIsNotInTheJob) {
  ImportOptions options;
  // Index 2 asks for a third ticket, but the job holds one ticket and trailing spacing.
  options.ticket = 2;
  // With a list length of 0, every omission goes uncounted in the list, so the only entry left is
  // the counting line.
  options.omission_list = 0;
  const ImportResult result = import_job("<RC10,10>A<p>  \r\n", options);
  EXPECT_EQ(result.tickets_in_job, 1u);
  ASSERT_EQ(result.omissions.size(), 1u);
  EXPECT_EQ(result.omissions_not_listed, 1u);
  EXPECT_EQ(result.omissions.back().reason, "1 more parts not imported from here on, not listed: the list stops at 0");
}

// Once the tickets after the imported one stop being its copies, nothing
// more can be imported: the rest is counted for a while, then reading stops.
TEST(ImportLimits, ReadingStopsOnceNothingMoreCanBeImported) {
  // The number of empty tickets after the first two, the start of the single omission, the number
  // of tickets counted, and whether the job was read to its end.
  struct Case {
    const char* name;
    std::size_t empty_tickets;
    std::string left_out;
    std::size_t tickets;
    bool read_whole;
  };
  // Tickets counted are 2 plus the empty ones. "A few" gives 2 + 3 = 5, and "as many as are
  // counted" gives 2 + (largest_count_ahead - 1) = 10001, so reading ends at ticket 10001 once
  // more follow.
  const std::vector<Case> cases = {
      {"a few", 3, "tickets 2 to 5 not imported", 5, true},
      {"as many as are counted", largest_count_ahead - 1, "tickets 2 to 10001 not imported", 10001, true},
      {"more", largest_count_ahead + 5000, "tickets 2 onwards (the job read no further than ticket 10001) not imported",
       10001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first ticket prints "1" and the second "X", which is not a number, so no run of numbers
    // can start and ticket 2 is no copy.
    std::string job = "<RC10,10>1<p><RC10,10>X<p>";
    for (std::size_t i = 0; i < c.empty_tickets; ++i) job += "<p>";
    const ImportResult result = import_of(job, "200");
    EXPECT_EQ(result.copies, 1);
    EXPECT_EQ(result.tickets_in_job, c.tickets);
    EXPECT_EQ(result.job_read_whole, c.read_whole);
    ASSERT_EQ(result.omissions.size(), 1u);
    EXPECT_EQ(result.omissions[0].reason.rfind(c.left_out + ": ticket 2 is no copy of ticket 1", 0), 0u)
        << result.omissions[0].reason;
  }
}

}  // namespace
}  // namespace karvel::import
