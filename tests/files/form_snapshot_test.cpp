// The form as a value: a snapshot equals the form it was taken from, goes
// through the session file byte for byte, and restores exactly, behind the
// guards, with a repaint request once every value is back.

#include "files/form_snapshot.h"

#include <gtest/gtest.h>

#include <vector>

#include "files/graphic_import.h"
#include "files/session_file.h"
#include "form/startup_defaults.h"

namespace karvel {
namespace {

Form worked_form() {
  Form form;
  apply_startup_defaults(form);
  form.set_text(SlotField::font, 3, "BMP");
  import_graphic(form, 3, std::string("BM\0\x01raw", 7), "logo.bmp");
  form.set_text(SlotField::font, 5, "F13");
  form.set_text(SlotField::msg, 5, "caf\xC3\xA9");  // kept: F13 prints it
  form.set_text(SlotField::font, 6, "F2");
  form.set_row(7, 33);
  form.set_setting(Setting::copies, "4");
  form.set_usb(true);
  return form;
}

TEST(FormSnapshot, RestoresTheFormExactly) {
  const Form source = worked_form();
  const FormSnapshot snapshot = take_snapshot(source);

  Form target;
  std::vector<FieldChange> changes;
  std::vector<FormSnapshot> seen_by_repaints;
  target.on_repaint_request([&] { seen_by_repaints.push_back(take_snapshot(target)); });
  target.on_change([&changes](const FieldChange& c) { changes.push_back(c); });
  restore_snapshot(target, snapshot);

  EXPECT_TRUE(take_snapshot(target) == snapshot);
  EXPECT_EQ(target.slot(5).msg, "caf\xC3\xA9");
  EXPECT_TRUE(target.slot(3).get_file_visible);
  EXPECT_EQ(target.graphics[3], source.graphics[3]);
  EXPECT_EQ(target.update, "yes");
  EXPECT_EQ(target.skip, 0);
  // The last repaint request comes once every value is back in place.
  ASSERT_FALSE(seen_by_repaints.empty());
  EXPECT_TRUE(seen_by_repaints.back() == snapshot);
  EXPECT_FALSE(changes.empty());  // the window hears of every value it must show
}

TEST(FormSnapshot, ComparesByValueAndSharesEqualGraphics) {
  Form form = worked_form();
  const FormSnapshot first = take_snapshot(form);
  const FormSnapshot again = take_snapshot(form, &first);
  EXPECT_TRUE(again == first);
  EXPECT_EQ(again.graphics[3], first.graphics[3]);  // the same bytes, not a copy

  form.set_text(SlotField::msg, 0, "changed");
  EXPECT_FALSE(take_snapshot(form, &first) == first);
}

TEST(SessionFile, CarriesASnapshotByteForByte) {
  const SessionRecord record{take_snapshot(worked_form()), true};
  const std::string bytes = encode_session(record);
  const auto back = decode_session(bytes);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back->form == record.form);
  EXPECT_TRUE(back->unsaved);
  EXPECT_EQ(encode_session(*back), bytes);

  // Each fault names the byte where the field it broke starts.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
    std::size_t offset;
  } broken[] = {
      {"not_a_session", "not a session", "not a recovery file", 0},
      {"header_only", "karvel-session 1\n", "recovery file malformed at byte 17", 17},
      {"last_field_cut", bytes.substr(0, bytes.size() - 1),
       "recovery file malformed at byte " + std::to_string(bytes.rfind('\n', bytes.size() - 2) + 1),
       bytes.rfind('\n', bytes.size() - 2) + 1},
      {"byte_after_end", bytes + "x", "recovery file malformed at byte " + std::to_string(bytes.size()), bytes.size()},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.name);
    const auto failed = decode_session(c.bytes);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().kind, ErrorKind::malformed);
    EXPECT_EQ(failed.error().message, c.message);
    EXPECT_EQ(failed.error().offset, c.offset);
  }
}

// A session written while a merge printed keeps how far it got; the same
// bytes without it read as a session without a merge.
TEST(SessionFile, CarriesAMergesProgressAfterTheForm) {
  SessionRecord record{take_snapshot(worked_form()), true, "/tmp/form.txt"};
  const std::string without = encode_session(record);
  record.merge = MergeProgress{"/data/run \xe2\x82\xac.csv", {{"msg[3]", "BEFORE"}, {"copies", "2"}}, 8, 1, 2, 3};
  const std::string with = encode_session(record);
  ASSERT_TRUE(with.starts_with(without));
  const auto back = decode_session(with);
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(back->merge.has_value());
  EXPECT_EQ(*back->merge, *record.merge);
  EXPECT_FALSE(decode_session(without)->merge.has_value());

  record.merge->going_out.reset();  // between records
  EXPECT_FALSE(decode_session(encode_session(record))->merge->going_out.has_value());
  // A database's query and a spreadsheet's sheet go with the source.
  record.merge->source = "postgresql://127.0.0.1:5432/tickets";
  record.merge->query = "SELECT name AS \"msg[0]\" FROM t";
  EXPECT_EQ(decode_session(encode_session(record))->merge, record.merge);
  record.merge->source = "/data/run.ods";
  record.merge->query.clear();
  record.merge->sheet = "Second";
  EXPECT_EQ(decode_session(encode_session(record))->merge, record.merge);
  EXPECT_FALSE(decode_session(with.substr(0, with.size() - 3)).ok());
}

// The form's stock goes by name after the form and any merge; a file
// without one has none, and a mark given twice is no recovery file.
TEST(SessionFile, CarriesTheStocksName) {
  SessionRecord record{take_snapshot(worked_form()), true, "/tmp/form.txt"};
  const std::string without = encode_session(record);
  record.stock = "Admission ticket 2 x 5.5 in";
  const std::string with = encode_session(record);
  ASSERT_TRUE(with.starts_with(without));
  EXPECT_EQ(decode_session(with)->stock, record.stock);
  EXPECT_EQ(decode_session(without)->stock, "");

  record.merge = MergeProgress{"/data/run.csv", {}, 8, 1, 2, 3};
  const auto both = decode_session(encode_session(record));
  ASSERT_TRUE(both.ok());
  EXPECT_EQ(both->stock, record.stock);
  EXPECT_TRUE(both->merge.has_value());

  const std::string tail = with.substr(without.size());
  EXPECT_FALSE(decode_session(with + tail).ok());
  EXPECT_FALSE(decode_session(with.substr(0, with.size() - 2)).ok());
}

}  // namespace
}  // namespace karvel
