/*
 * Tests the settings file, in which settings_text writes a form's slot positions, slot texts, four
 * settings and graphics as lines ended by carriage returns, and restore_settings reads such a file
 * back into a form. The round-trip cases build a form, write it, and restore the file into a
 * scrambled copy. They then require equal values, equal file bytes and equal paint output. The
 * fold cases edit single lines of the demonstration file to pin down how each line is read back.
 * Other tests cover the guards held during a restore, the fields a restore leaves alone, the
 * limits taken from the restored ticket size, and short or arbitrary input.
 */
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "files/graphic_import.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"

namespace karvel {
namespace {

using namespace std::string_literals;

// These are the six per-slot text fields the file carries, in the order saved_values lists them;
// inc is left out because the file does not hold it.
constexpr SlotField text_fields[] = {SlotField::font, SlotField::height, SlotField::width,
                                     SlotField::sd,   SlotField::rot,    SlotField::msg};
// Only these four settings are written, while copies, the printer address and USB stay out of the
// file, as SameFileMeansTheSameBytes checks.
constexpr Setting saved_settings[] = {Setting::dpi, Setting::tlength, Setting::twidth, Setting::encoding};

// The file is read in binary mode so carriage returns and high bytes arrive unchanged; a missing
// fixture fails the test with its name but still returns an empty string, so the comparison that
// follows fails too.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KARVEL_FILES_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Everything the file carries, as one comparable text per value.
std::vector<std::string> saved_values(const Form& form) {
  std::vector<std::string> values;
  for (int i = 0; i < Form::slot_count; ++i) {
    // Row and column entries carry a label and the slot number, so a mismatch reported by
    // EXPECT_EQ names the slot and the field instead of showing a bare number.
    values.push_back("row " + std::to_string(i) + " " + std::to_string(form.slot(i).row.value()));
    values.push_back("column " + std::to_string(i) + " " + std::to_string(form.slot(i).column.value()));
    for (SlotField field : text_fields) values.push_back(form.text(field, i));
    // The string is built from the view's full length, so embedded NUL bytes in a graphic take
    // part in the comparison.
    values.emplace_back(form.graphics[static_cast<std::size_t>(i)].view());
  }
  for (Setting s : saved_settings) values.push_back(form.setting(s));
  return values;
}

// Only the start-up slider limits are applied, not the demonstration values; fixtures are restored
// into this form and compared against it.
Form limited_form() {
  Form form;
  apply_startup_limits(form);
  return form;
}

// Every saved value changed, with the rules silenced so the limits stay.
void scramble(Form& form) {
  // With update set to "no" the change rules stay quiet, so these writes keep the slider limits
  // and the graphic button as they were; any value the restore fails to write keeps its scrambled
  // text and the comparison catches it.
  form.update = "no";
  for (int i = 0; i < Form::slot_count; ++i) {
    form.set_row(i, 1);
    form.set_column(i, 2);
    for (SlotField field : text_fields) form.set_text(field, i, "scrambled");
    form.graphics[static_cast<std::size_t>(i)] = "<bmp><G1>x";
  }
  for (Setting s : saved_settings) form.set_setting(s, "scrambled");
  // Only "no" silences the rules, so the empty string turns them back on.
  form.update = "";
}

// Each case is a named form builder, and PrintTo prints only the name so gtest output does not try
// to show the std::function.
struct RoundTripCase {
  const char* name;
  std::function<void(Form&)> build;
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

// Returns all 256 byte values in order from 0 to 255, so that every possible byte passes through a
// graphic line.
std::string every_byte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Each case writes values at the edges of the line encoding: the start-up defaults, positions that
// need the escape, non-ASCII text, raw image bytes, and texts that contain carriage returns or the
// escape marker.
const RoundTripCase round_trips[] = {
    {"demonstration_ticket", [](Form& form) { apply_startup_defaults(form); }},
    {"positions_0_10_13_max",
     [](Form& form) {
       apply_startup_limits(form);
       // 10 and 13 are the line-feed and carriage-return codes, and 13 can only be written
       // escaped; the row is capped with min because the start-up row limit is lower than the
       // column limit (659 against 1187 at 200 dpi), so 1187 fits only the column.
       const int values[] = {0, 10, 13, 255, 1187};
       for (int i = 0; i < 5; ++i) {
         form.set_row(i, std::min(values[i], form.slot(i).row.maximum()));
         form.set_column(i, values[i]);
         form.set_text(SlotField::msg, i, "P" + std::to_string(i));
       }
       form.set_row(5, form.slot(5).row.maximum());
       form.set_column(6, 13);
       form.set_row(6, 13);
     }},
    {"positions_without_a_plain_character",
     [](Form& form) {
       apply_startup_limits(form);
       // Wide and long enough for surrogate codes and codes past U+10FFFF.
       form.set_setting(Setting::twidth, "6000");
       // lose_focus is what applies a typed ticket size to the limits, since set_setting alone
       // leaves them; for example at 203 dots per inch, 6000 inches gives 1,218,000 rows, which is
       // past 0x110000 = 1,114,112.
       form.lose_focus(Setting::twidth);
       form.set_setting(Setting::tlength, "6000");
       form.lose_focus(Setting::tlength);
       // These codes are the two ends of the surrogate range and the two values on either side of
       // the last code point; none of the four has a plain character, so each is written escaped.
       form.set_row(0, 0xD800);
       form.set_column(0, 0xDFFF);
       form.set_row(1, 0x10FFFF);
       form.set_column(1, 0x110000);
       form.set_row(2, form.slot(2).row.maximum());
     }},
    {"message_beyond_ascii",
     [](Form& form) {
       apply_startup_limits(form);
       // F13 is a kind the non-ASCII guard leaves alone, so this message keeps its bytes above 127
       // even though the rules are active.
       form.set_text(SlotField::font, 0, "F13");
       form.set_text(SlotField::msg, 0, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // é€😀
       form.set_text(SlotField::font, 1, "RTF2");
       // The non-ASCII part is followed by ASCII, so the guard, which cuts only trailing
       // characters, keeps it whatever the kind.
       form.set_text(SlotField::msg, 1, "caf\xC3\xA9 \xE2\x82\xAC 5");
       form.set_setting(Setting::encoding, "UTF8");
     }},
    {"every_byte_value_in_an_image",
     [](Form& form) {
       apply_startup_defaults(form);
       // A graphic kind goes with the import, and row 300 lies inside the 659-row limit of the
       // demonstration ticket.
       form.set_text(SlotField::font, 12, "BMP");
       form.set_row(12, 300);
       import_graphic(form, 12, every_byte(), "/home/op/every byte.bmp");
       form.set_text(SlotField::font, 13, "PCX");
       // The carriage returns and 0xFF byte appended after all 256 values make the imported data
       // also end in bytes that matter to line splitting.
       import_graphic(form, 13, every_byte() + "\r\r\xFF", "/home/op/p.pcx");
     }},
    {"texts_that_need_the_escape",
     [](Form& form) {
       apply_startup_limits(form);
       form.set_text(SlotField::font, 0, "F13");
       // The s suffix keeps the embedded NUL; without it the literal would stop at "and".
       form.set_text(SlotField::msg, 0, "line\rbreak\nand\0nul"s);
       // Texts that start with the marker byte, texts that already look like an escaped line, and
       // texts holding the stuffing byte and a carriage return must all read back unchanged.
       form.set_text(SlotField::msg, 1, "\xFF leading marker");
       form.set_text(SlotField::msg, 2, "\xFF=looks escaped");
       form.set_text(SlotField::msg, 3, "\x10 stuffing \x10\r");
       // Malformed UTF-8 is written plain and must come back byte for byte.
       form.set_text(SlotField::msg, 4, "bad \xC3\x28 utf8 \x80!");
       // These are short fields other than the message that hold only a carriage return or have
       // one at either end.
       form.set_text(SlotField::height, 5, "\r");
       form.set_text(SlotField::width, 6, "2\r");
       form.set_text(SlotField::sd, 7, "\r0");
       form.set_text(SlotField::rot, 8, "\xFF");
       // Slot 18 is the last slot, so its lines sit at the end of each block of the file.
       form.set_text(SlotField::font, 18, "\r\r");
       form.set_text(SlotField::msg, 18, "last slot\r");
       form.set_setting(Setting::encoding, "UTF8\r");
       // The graphic is set directly instead of imported, with carriage returns at its end.
       form.graphics[0] = "<bmp><G2>\r\r";
     }},
};

class SettingsRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(SettingsRoundTrip, RestoresTheSameFormAndTheSamePrintText) {
  Form saved;
  GetParam().build(saved);
  std::string file = settings_text(saved);

  // Restoring into a scrambled copy keeps the slider limits of the saved form, so only the file's
  // values decide the result.
  Form restored = saved;
  scramble(restored);
  restore_settings(restored, file);

  EXPECT_EQ(saved_values(restored), saved_values(saved));
  // Writing the restored form again must give the same bytes, so the encoding is stable under a
  // second pass.
  EXPECT_EQ(settings_text(restored), file);
  // The paint output is compared too, so values that read back equal but paint differently still
  // fail.
  PaintResult before = paint_pass(saved);
  PaintResult after = paint_pass(restored);
  EXPECT_TRUE(after.drawn);
  EXPECT_EQ(after.print_info, before.print_info);
  EXPECT_EQ(after.ticket_code, before.ticket_code);
}

// The case name becomes the test name suffix, so each case runs and reports on its own.
INSTANTIATE_TEST_SUITE_P(Forms, SettingsRoundTrip, testing::ValuesIn(round_trips),
                         [](const testing::TestParamInfo<RoundTripCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(SettingsFile, PlainFileKeepsTheLayoutByteForByte) {
  Form form;
  apply_startup_defaults(form);
  // The demonstration form must write exactly the stored fixture's bytes, so any change to line
  // order or line encoding fails here.
  EXPECT_EQ(settings_text(form), fixture("demo_ticket.txt"));
}

TEST(SettingsFile, PlainFileRestoresTheDemonstrationTicket) {
  Form expected;
  apply_startup_defaults(expected);
  // The target form holds only start-up limits, so every demonstration value has to come from the
  // file itself.
  Form form = limited_form();
  restore_settings(form, fixture("demo_ticket.txt"));
  EXPECT_EQ(saved_values(form), saved_values(expected));
}

// The values give the fixture one of each escape: a row and a column of 13, a message containing a
// carriage return, a message starting with the marker byte, and a graphic holding CR, the stuffing
// byte, a line feed and NUL.
Form escaped_fixture_form() {
  Form form = limited_form();
  form.set_row(0, 13);
  form.set_column(1, 13);
  form.set_text(SlotField::msg, 2, "A\rB");
  form.set_text(SlotField::msg, 3, "\xFFx");
  form.graphics[4] = "<bmp><G4>\r\x10\n\0"s;
  return form;
}

TEST(SettingsFile, EscapedLinesAsDocumented) {
  std::string file = fixture("escaped.txt");
  // One fixture is checked in both directions: writing must produce it, and reading it must give
  // the same values back.
  EXPECT_EQ(settings_text(escaped_fixture_form()), file);
  Form form = limited_form();
  restore_settings(form, file);
  EXPECT_EQ(saved_values(form), saved_values(escaped_fixture_form()));
}

TEST(SettingsFile, EveryLineEndsWithCarriageReturnAlone) {
  Form form;
  apply_startup_defaults(form);
  std::string file = settings_text(form);
  // The escape never leaves a raw carriage return inside a line, so the number of CR bytes equals
  // the number of lines exactly.
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), settings_line_count);
  // The last line also ends with CR, and no line feed follows it.
  EXPECT_EQ(file.back(), '\r');
}

// Restore of a hand-made file into the demonstration form.
struct FoldCase {
  const char* name;
  std::function<void(std::vector<std::string>&)> edit;  // the 175 lines
  std::function<void(const Form&)> check;
};
void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }

// Every line is ended with CR, the last one included, which matches the writer's format.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string file;
  for (const std::string& line : lines) file += line + "\r";
  return file;
}

const FoldCase folds[] = {
    {"row_line_sums_its_characters", [](auto& l) { l[0] = "AB"; },
     [](const Form& f) { EXPECT_EQ(f.slot(0).row.value(), 65 + 66); }},
    {"row_sum_saturates_and_the_slider_clamps",
     [](auto& l) {
       // This is 5000 copies of the character for 0x10FFFF; summed, 5000 × 1,114,111 =
       // 5,570,555,000 is past INT_MAX, so the sum has to saturate before the slider clamps it.
       l[0].clear();
       for (int i = 0; i < 5000; ++i) l[0] += "\xF4\x8F\xBF\xBF";
     },
     [](const Form& f) { EXPECT_EQ(f.slot(0).row.value(), f.slot(0).row.maximum()); }},
    {"row_invalid_bytes_count_as_their_value", [](auto& l) { l[1] = "\x80\x81"; },
     [](const Form& f) { EXPECT_EQ(f.slot(1).row.value(), 0x80 + 0x81); }},
    {"column_takes_the_last_character", [](auto& l) { l[19] = "AB\xC3\xA9"; },
     [](const Form& f) { EXPECT_EQ(f.slot(0).column.value(), 0xE9); }},
    {"column_past_the_limit_is_clamped", [](auto& l) { l[20] = "\xFF#5000"; },
     [](const Form& f) { EXPECT_EQ(f.slot(1).column.value(), 1189); }},  // 6.0 x 203 - 29
    {"scale_down_zero_becomes_one", [](auto& l) { l[95] = "0"; }, [](const Form& f) { EXPECT_EQ(f.slot(0).sd, "1"); }},
    {"scale_down_leading_zero_becomes_one", [](auto& l) { l[96] = "05"; },
     [](const Form& f) { EXPECT_EQ(f.slot(1).sd, "15"); }},
    {"scale_down_zero_later_stays", [](auto& l) { l[97] = "20"; },
     [](const Form& f) { EXPECT_EQ(f.slot(2).sd, "20"); }},
    {"escaped_scale_down_folds_too", [](auto& l) { l[98] = "\xFF=0\x10M"; },
     [](const Form& f) { EXPECT_EQ(f.slot(3).sd, "1\r"); }},
    {"empty_lines_restore_empty",
     [](auto& l) {
       l[38] = "";
       l[133] = "";
       l[152] = "";
     },
     [](const Form& f) {
       EXPECT_EQ(f.slot(0).font, "");
       EXPECT_EQ(f.slot(0).msg, "");
       EXPECT_EQ(f.setting(Setting::dpi), "");
     }},
    {"settings_in_file_order",
     [](auto& l) {
       // The settings lines run in the order dpi, ticket length, ticket width, encoding.
       l[152] = "300";
       l[153] = "8.5";
       l[154] = "2.0";
       l[155] = "UTF8";
     },
     [](const Form& f) {
       EXPECT_EQ(f.setting(Setting::dpi), "300");
       EXPECT_EQ(f.setting(Setting::tlength), "8.5");
       EXPECT_EQ(f.setting(Setting::twidth), "2.0");
       EXPECT_EQ(f.setting(Setting::encoding), "UTF8");
       // The rules were silenced, but the restore sets the limits from the
       // restored size: 2.0 x 305 and 8.5 x 305 - 29.
       EXPECT_EQ(f.slot(0).row.maximum(), 610);
       EXPECT_EQ(f.slot(0).column.maximum(), 2563);
     }},
    {"graphic_line_is_raw_bytes", [](auto& l) { l[160] = "<pcx><G3>\xC3\x28\0"s; },
     [](const Form& f) { EXPECT_EQ(f.graphics[4], "<pcx><G3>\xC3\x28\0"s); }},
    {"lines_past_175_are_ignored", [](auto& l) { l.push_back("extra"); },
     [](const Form& f) { EXPECT_EQ(f.graphics[18], ""); }},
};

class SettingsFold : public testing::TestWithParam<FoldCase> {};

TEST_P(SettingsFold, FoldsTheLine) {
  Form demo;
  apply_startup_defaults(demo);
  std::string text = settings_text(demo);
  std::vector<std::string> lines;
  // The text is split on CR only; since the writer ends every line with CR, no piece is left after
  // the last one.
  for (std::size_t at = 0, end; (end = text.find('\r', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at));
  }
  // The edits address lines by position, so the count is checked before any edit runs.
  ASSERT_EQ(lines.size(), 175u);
  GetParam().edit(lines);
  // The edited file is restored into the same demonstration form it was written from, so the lines
  // left unedited restore their own values.
  restore_settings(demo, join_lines(lines));
  GetParam().check(demo);
}

INSTANTIATE_TEST_SUITE_P(Lines, SettingsFold, testing::ValuesIn(folds),
                         [](const testing::TestParamInfo<FoldCase>& info) { return std::string(info.param.name); });

// The guards are up for every write and down before the one repaint.
TEST(SettingsRestore, GuardsHeldThroughoutThenOneRepaint) {
  Form form;
  apply_startup_defaults(form);
  std::string file = settings_text(form);
  int changes = 0;
  int unguarded_changes = 0;
  std::vector<std::pair<std::string, int>> repaints;
  form.on_change([&](const FieldChange&) {
    ++changes;
    // update "no" silences the change rules and skip 1 silences the message rule; a change seen
    // with either guard down counts as unguarded.
    if (form.update != "no" || form.skip != 1) ++unguarded_changes;
  });
  // The guard values are recorded at each repaint request, to show they are already lowered when
  // the single repaint is asked for.
  form.on_repaint_request([&] { repaints.emplace_back(form.update, form.skip); });
  restore_settings(form, file);
  EXPECT_GT(changes, 0);
  EXPECT_EQ(unguarded_changes, 0);
  ASSERT_EQ(repaints.size(), 1u);
  EXPECT_EQ(repaints[0], std::make_pair(std::string("yes"), 0));
}

TEST(SettingsRestore, LeavesWhatTheFileDoesNotHold) {
  Form form;
  apply_startup_defaults(form);
  form.set_text(SlotField::font, 4, "BMP");  // shows the slot's "get graphics" button
  import_graphic(form, 4, "BM\0\0"s, "/logo.bmp");
  // gwidth, gheight, inc, copies, the printer address, USB and graphics[19] are not in the file,
  // so the restore must leave them as set here.
  form.gwidth = 321;
  form.gheight = 123;
  form.set_text(SlotField::inc, 2, "5");
  form.set_setting(Setting::copies, "3");
  form.set_setting(Setting::ip_address, "127.0.0.2");
  form.set_usb(true);
  form.graphics[19] = "spare";

  Form plain = limited_form();  // all F2: every button would be hidden
  restore_settings(form, settings_text(plain));

  EXPECT_EQ(form.slot(4).font, "F2");
  // The button stays visible although the kind is now F2, because the restore writes with the
  // rules silenced and the visibility rule does not run.
  EXPECT_TRUE(form.slot(4).get_file_visible);
  EXPECT_EQ(form.slot(2).inc, "5");
  EXPECT_EQ(form.setting(Setting::copies), "3");
  EXPECT_EQ(form.setting(Setting::ip_address), "127.0.0.2");
  EXPECT_TRUE(form.usb());
  EXPECT_EQ(form.gwidth, 321);
  EXPECT_EQ(form.gheight, 123);
  // The last imported file's bytes and length stay as well; only graphics[4], which the file
  // holds, is emptied.
  EXPECT_EQ(form.file_data, "BM\0\0"s);
  EXPECT_EQ(form.file_length, 4);
  EXPECT_EQ(form.graphics[4], "");
  EXPECT_EQ(form.graphics[19], "spare");
}

// Two forms compare as the same file exactly when they write the same
// bytes: every value the file holds tells them apart, none of the others.
TEST(SettingsFile, SameFileMeansTheSameBytes) {
  struct Edit {
    const char* name;
    std::function<void(Form&)> apply;
    bool in_the_file;
  };
  // in_the_file says whether an edit changes the written bytes; the first six edits touch values
  // the file does not hold.
  const Edit edits[] = {
      {"copies", [](Form& f) { f.set_setting(Setting::copies, "7"); }, false},
      {"an increment", [](Form& f) { f.set_text(SlotField::inc, 2, "5"); }, false},
      {"the printer address", [](Form& f) { f.set_setting(Setting::ip_address, "127.0.0.2"); }, false},
      {"USB", [](Form& f) { f.set_usb(true); }, false},
      {"the last graphic file read", [](Form& f) { f.file_data = "BM"; f.file_length = 2; f.gwidth = 9; }, false},
      {"the spare graphic", [](Form& f) { f.graphics[19] = "spare"; }, false},
      {"a row", [](Form& f) { f.set_row(3, 44); }, true},
      {"slot 18's column", [](Form& f) { f.set_column(18, 12); }, true},
      {"a kind", [](Form& f) { f.set_text(SlotField::font, 5, "F3"); }, true},
      {"a height", [](Form& f) { f.set_text(SlotField::height, 5, "2"); }, true},
      {"a rotation", [](Form& f) { f.set_text(SlotField::rot, 1, "180"); }, true},
      {"a message", [](Form& f) { f.set_text(SlotField::msg, 7, "X"); }, true},
      {"the resolution", [](Form& f) { f.set_setting(Setting::dpi, "300"); }, true},
      {"the encoding", [](Form& f) { f.set_setting(Setting::encoding, "UTF8"); }, true},
      {"the ticket length", [](Form& f) { f.set_setting(Setting::tlength, "4.0"); }, true},
      {"a graphic", [](Form& f) { f.graphics[4] = "<G>"; }, true},
  };
  Form base;
  apply_startup_defaults(base);
  const FormSnapshot before = take_snapshot(base);
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Form form = base;
    edit.apply(form);
    const FormSnapshot after = take_snapshot(form, &before);
    // Without this check, an edit that did nothing would pass all the checks meant for values
    // outside the file.
    EXPECT_FALSE(after == before);  // the form did change
    EXPECT_EQ(settings_text(form) != settings_text(base), edit.in_the_file);
    // Both argument orders are checked, so same_settings_file must agree with itself whichever
    // snapshot comes first.
    EXPECT_EQ(same_settings_file(after, before), !edit.in_the_file);
    EXPECT_EQ(same_settings_file(before, after), !edit.in_the_file);
  }
}

// A fixed seed gives the same bytes on every run, so a failure can be reproduced.
std::string random_bytes(std::size_t size) {
  std::mt19937 engine(20240613);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(byte(engine));
  return bytes;
}

struct HostileCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, LoadsWhatItHoldsAndLowersTheGuards) {
  Form form;
  apply_startup_defaults(form);
  int repaints = 0;
  form.on_repaint_request([&] { ++repaints; });
  restore_settings(form, GetParam().bytes);

  // Whatever the input, the restore must end like a well-formed one: update "yes", skip 0, and
  // exactly one repaint request.
  EXPECT_EQ(form.update, "yes");
  EXPECT_EQ(form.skip, 0);
  EXPECT_EQ(repaints, 1);
  for (int i = 0; i < Form::slot_count; ++i) {
    EXPECT_GE(form.slot(i).row.value(), 0);
    // A maximum below 0 leaves a slider the range [0, 0].
    EXPECT_LE(form.slot(i).row.value(), std::max(form.slot(i).row.maximum(), 0));
    EXPECT_LE(form.slot(i).column.value(), std::max(form.slot(i).column.maximum(), 0));
  }
  // The paint pass must still draw with whatever values were loaded.
  PaintResult result = paint_pass(form);
  EXPECT_TRUE(result.drawn);
}

// The inputs are: nothing at all, too few lines, no line end, too many empty lines, line feeds
// where CR belongs, a large random file, and one 4 MiB line made of a single byte above 127.
INSTANTIATE_TEST_SUITE_P(Files, HostileFile,
                         testing::Values(HostileCase{"empty", ""}, HostileCase{"three_lines", "A\rB\rC\r"},
                                         HostileCase{"no_line_end", "just some text"},
                                         HostileCase{"only_line_ends", std::string(500, '\r')},
                                         HostileCase{"line_feeds_instead", std::string(175, '\n')},
                                         HostileCase{"random_10_megabytes", random_bytes(10 * 1024 * 1024)},
                                         HostileCase{"one_long_line", std::string(4 * 1024 * 1024, '\xF4')}),
                         [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// The slot limits come from the ticket size in the file, not from the form
// the file is restored into, in both directions.
TEST(SettingsRestore, PositionsFitTheRestoredTicketSize) {
  struct Case {
    const char* name;
    const char* dpi;
    const char* twidth;
    const char* tlength;
    int row;
    int column;
    int row_limit;
    int column_limit;
  };
  // At 200 dpi the size uses 203 dots per inch, so the wide ticket gives 10 × 203 = 2030 rows and
  // 6.0 × 203 - 29 = 1189 columns; 300 dpi uses 305, so 10 × 305 = 3050 and 20 × 305 - 29 = 6071.
  const Case cases[] = {
      {"wide ticket", "200", "10", "6.0", 1500, 800, 2030, 1189},
      {"long ticket", "200", "3.25", "20", 600, 3000, 659, 4031},
      {"both at 300 dpi", "300", "10", "20", 3000, 6000, 3050, 6071},
      {"small ticket", "200", "1", "1", 203, 174, 203, 174},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form saved;
    apply_startup_defaults(saved);
    saved.set_setting(Setting::dpi, c.dpi);
    saved.set_setting(Setting::twidth, c.twidth);
    saved.lose_focus(Setting::twidth);
    saved.set_setting(Setting::tlength, c.tlength);
    saved.lose_focus(Setting::tlength);
    saved.set_row(7, c.row);
    saved.set_column(7, c.column);
    // The saved form must actually hold the position before it is written, or the check after the
    // restore would prove nothing.
    ASSERT_EQ(saved.slot(7).row.value(), c.row);
    ASSERT_EQ(saved.slot(7).column.value(), c.column);
    std::string file = settings_text(saved);

    Form restored;
    apply_startup_defaults(restored);  // 3.25 by 6.0 inches at 200 dpi
    // The target allows only 659 rows, so the wide case's row of 1500 survives only if the restore
    // sets the limits from the file before placing the sliders; the small case checks that the
    // limits also go down.
    restore_settings(restored, file);
    EXPECT_EQ(restored.slot(7).row.value(), c.row);
    EXPECT_EQ(restored.slot(7).column.value(), c.column);
    for (int i = 0; i < Form::slot_count; ++i) {
      EXPECT_EQ(restored.slot(i).row.maximum(), c.row_limit);
      EXPECT_EQ(restored.slot(i).column.maximum(), c.column_limit);
    }
    EXPECT_EQ(settings_text(restored), file);
  }
}

TEST(SettingsRestore, ShortFileLeavesTheRestCleared) {
  Form form;
  apply_startup_defaults(form);
  restore_settings(form, "A\rB\rC\r");
  // The file holds no ticket size: the cleared width and length leave every
  // slider the range [0, 0], so the three rows it holds cannot be kept.
  for (int i = 0; i < Form::slot_count; ++i) {
    EXPECT_EQ(form.slot(i).row.maximum(), 0) << i;
    EXPECT_EQ(form.slot(i).row.value(), 0) << i;
  }
  for (int i = 0; i < Form::slot_count; ++i) {
    EXPECT_EQ(form.slot(i).column.value(), 0);
    for (SlotField field : text_fields) EXPECT_EQ(form.text(field, i), "");
    EXPECT_EQ(form.graphics[static_cast<std::size_t>(i)], "");
  }
  for (Setting s : saved_settings) EXPECT_EQ(form.setting(s), "");
}

TEST(SettingsRestore, FileEndingInsideALineKeepsThatLine) {
  Form form;
  apply_startup_defaults(form);
  std::string file = settings_text(form);
  // The last 19 + 150 bytes are dropped so the file ends partway through the message lines; slot
  // 0's message still comes back whole, and every line after the cut restores empty, down to the
  // settings.
  file.resize(file.size() - 19 - 150);  // cut inside the messages
  restore_settings(form, file);
  EXPECT_EQ(form.slot(0).msg, "TEST MESSAGE FOR FONT F2");
  EXPECT_EQ(form.slot(18).msg, "");
  EXPECT_EQ(form.setting(Setting::dpi), "");
}

}  // namespace
}  // namespace karvel
