/*
 * Tests the printer offsets: parsing and writing "across,down" text, keeping one offset per
 * printer key in a file inside a scratch folder, refusing a faulty file by line, and moving a
 * form. Moving by an offset must give the same job as moving each encoded slot's row and column by
 * hand. A move that would put a printed slot off the ticket is refused, naming the slot, with
 * nothing moved.
 */
#include "calibration/printer_offset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "pass/paint_pass.h"

namespace karvel::calibration {
namespace {

// mkdtemp replaces the XXXXXX with a unique name and creates the folder; the destructor removes it
// together with everything the test wrote into it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "karvel-offsets-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(PrinterOffset, ParsesAcrossAndDown) {
  // The first number is across and the second is down, so "-6,4" is six dots left and four down.
  EXPECT_EQ(*parse_offset("-6,4"), (PrinterOffset{-6, 4}));
  EXPECT_EQ(*parse_offset("+12,0"), (PrinterOffset{12, 0}));
  EXPECT_EQ(*parse_offset("2000,-2000"), (PrinterOffset{2000, -2000}));
  // "2000,-2000" passes above while 2001 fails, so each part is bounded by 2000 either way.
  // Spaces, missing or extra parts, letters and a number too large for an int are all refused.
  for (const char* bad : {"", "6", "6,", ",4", "6;4", "a,b", "2001,0", "1,2,3", "- 6,4", "6 ,4", "99999999999,0"}) {
    EXPECT_FALSE(parse_offset(bad)) << bad;
  }
  EXPECT_EQ(offset_text({-6, 4}), "-6,4");
}

TEST(PrinterOffset, KeptPerPrinterInTheirFile) {
  ScratchFolder folder;
  // The file's folder does not exist yet; the first store has to create it, and a read before then
  // gives a zero offset.
  const std::filesystem::path file = folder.path() / "karvel" / "printer-offsets";
  EXPECT_EQ(*offset_of("10.0.0.5:9100", file), PrinterOffset{}) << "no file: no offset";
  ASSERT_TRUE(store_offset(raw_printer_key("10.0.0.5", 9100), {-6, 4}, file));
  ASSERT_TRUE(store_offset(raw_printer_key("::1", 9101), {3, 0}, file));
  ASSERT_TRUE(store_offset(queue_printer_key("front desk"), {0, -2}, file));
  EXPECT_EQ(*offset_of("10.0.0.5:9100", file), (PrinterOffset{-6, 4}));
  // The key stored for "::1" and port 9101 is read back as "[::1]:9101", with the IPv6 address in
  // brackets.
  EXPECT_EQ(*offset_of("[::1]:9101", file), (PrinterOffset{3, 0}));
  EXPECT_EQ(*offset_of("queue front desk", file), (PrinterOffset{0, -2}));
  EXPECT_EQ(*offset_of("10.0.0.6:9100", file), PrinterOffset{});
  ASSERT_TRUE(store_offset("10.0.0.5:9100", {0, 0}, file));
  // Storing 0,0 removes the printer's line rather than keeping a zero, so two of the three entries
  // remain.
  EXPECT_EQ(*offset_of("10.0.0.5:9100", file), PrinterOffset{}) << "0,0 removes it";
  EXPECT_EQ(load_offsets(file)->size(), 2u);
  // No ".partial" file is left beside the offsets file after the stores.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

TEST(PrinterOffset, AFaultyFileIsSaidByLine) {
  ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "printer-offsets";
  std::ofstream(file) << "# ok\n1,2 10.0.0.1:9100\n1,2\n";
  Result<OffsetTable> table = load_offsets(file);
  ASSERT_FALSE(table);
  EXPECT_EQ(table.error().line, 3u);
  EXPECT_FALSE(store_offset("x", {1, 1}, file)) << "a file it cannot read is not replaced";
  // A text of 70000 '#' characters, all comment, is still refused.
  EXPECT_FALSE(read_offsets(std::string(70000, '#')));
}

Form demonstration() {
  Form form;
  apply_startup_defaults(form);
  return form;
}

// The demonstration with every position at least 30 dots in from the
// ticket's edges (some of its slots lie on them), moved by hand.
Form inset() {
  // Each row and column is clamped into 30 .. maximum - 30, so every offset tried below (at most
  // 25 across) keeps all slots on the ticket.
  Form form = demonstration();
  for (int s = 0; s < Form::slot_count; ++s) {
    const FieldSlot& slot = form.slot(s);
    form.set_row(s, std::clamp(slot.row.value(), 30, slot.row.maximum() - 30));
    form.set_column(s, std::clamp(slot.column.value(), 30, slot.column.maximum() - 30));
  }
  return form;
}

// The job of a moved form is the job of the form with every slot's row and
// column moved by hand, and only its positions differ.
TEST(PrinterOffset, MovingIsMovingEverySliderByHand) {
  for (const PrinterOffset offset : {PrinterOffset{-6, 4}, PrinterOffset{25, -3}, PrinterOffset{0, 7}}) {
    SCOPED_TRACE(offset_text(offset));
    Form moved = inset();
    Result<void> moved_ok = move_by_offset(moved, offset);
    ASSERT_TRUE(moved_ok) << moved_ok.error().message;

    Form by_hand = inset();
    const std::string untouched_code = paint_pass(by_hand).ticket_code;
    // Only the encoded slots are moved, rows by `down` and columns by `across`: for {-6, 4}, a
    // slot at row 100, column 200 goes to row 104, column 194.
    for (int s = 0; s < Form::encoded_slot_count; ++s) {
      by_hand.set_row(s, by_hand.slot(s).row.value() + offset.down);
      by_hand.set_column(s, by_hand.slot(s).column.value() + offset.across);
    }
    EXPECT_EQ(paint_pass(moved).print_info, paint_pass(by_hand).print_info);
    // The offsets tried here are all non-zero, so a moved job must differ from the unmoved one.
    EXPECT_NE(paint_pass(moved).print_info, paint_pass(inset()).print_info);
    EXPECT_EQ(untouched_code, paint_pass(inset()).ticket_code);
  }
}

TEST(PrinterOffset, APositionOffTheTicketIsRefusedNamingTheSlot) {
  Form form = demonstration();
  // The demonstration's slot nearest the top edge, and the one furthest right.
  int top = -1, right = -1;
  for (int s = 0; s < Form::encoded_slot_count; ++s) {
    if (form.slot(s).msg.empty()) continue;
    if (top < 0 || form.slot(s).row.value() < form.slot(top).row.value()) top = s;
    if (right < 0 || form.slot(s).column.value() > form.slot(right).column.value()) right = s;
  }
  const Form before = form;
  // One more than the top printed slot's row, upward: a row of 12 gives up = -13, which would put
  // that slot at row -1.
  const int up = -(form.slot(top).row.value() + 1);
  Result<void> refused = move_by_offset(form, {0, up});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message.rfind("slot " + std::to_string(top) + ": row ", 0), 0u) << refused.error().message;
  EXPECT_NE(refused.error().message.find("above the ticket's top edge"), std::string::npos);
  // A refused move leaves every slot where it was.
  EXPECT_EQ(paint_pass(form).print_info, paint_pass(before).print_info) << "nothing moved";

  // One past the column maximum for the rightmost printed slot: with a maximum of 1200 and a
  // column of 1100, past is 101.
  const int past = form.slot(right).column.maximum() - form.slot(right).column.value() + 1;
  refused = move_by_offset(form, {past, 0});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message.rfind("slot " + std::to_string(right) + ": column ", 0), 0u);
  EXPECT_NE(refused.error().message.find("right edge"), std::string::npos);

  // Exactly to the edge is still on the ticket.
  EXPECT_TRUE(move_by_offset(form, {past - 1, 0}));

  // Slots with nothing to print stay on the edge and block nothing.
  Form blank;
  // Only slot 3 has text, at row 50, column 50, and the other slots stay at 0.
  apply_startup_limits(blank);
  blank.set_row(3, 50);
  blank.set_column(3, 50);
  blank.set_text(SlotField::msg, 3, "ADMIT ONE");
  ASSERT_TRUE(move_by_offset(blank, {-10, -20}));
  // {-10, -20} is ten dots left and twenty up, so slot 3 lands at row 30, column 40, and slot 0,
  // which has nothing to print, stays at row 0 rather than blocking the move.
  EXPECT_EQ(blank.slot(3).row.value(), 30);
  EXPECT_EQ(blank.slot(3).column.value(), 40);
  EXPECT_EQ(blank.slot(0).row.value(), 0);
}

}  // namespace
}  // namespace karvel::calibration
