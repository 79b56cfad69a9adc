// Any copy made from its index alone must be the copy the whole job holds
// at that place: the job is the reference, made the long way, copy after
// copy, each starting from the messages and the encoder state the copy
// before it left.

#include "encoders/copy_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "encoders/serial_numbers.h"
#include "form/element_catalogue.h"
#include "pass/paint_pass.h"
#include "test_form.h"

namespace karvel {
namespace {

// The copies of a job, made the long way.
class LongWay {
 public:
  explicit LongWay(const Form& form) : form_(form), settings_(pass_settings(form)), messages_(field_messages(form)) {
    carry_.surface.colour = 0x000000;
  }
  // The next copy's text, closed by <p>.
  std::string next() {
    encode_copy(form_, settings_, index_++, false, messages_, carry_, copy_);
    carry_.state.reset_copy();
    return copy_.text() + "<p>";
  }

 private:
  const Form& form_;
  PassSettings settings_;
  CopyMessages messages_;
  CarriedState carry_;
  EncodedCopy copy_;
  int index_ = 0;
};

template <typename T>
const T& pick(std::mt19937& random, const std::vector<T>& choices) {
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// Messages and increments near carries (9 → 10, -10 → -9), through 0, and
// at the ends of the 64-bit range, where the steps saturate.
Form random_form(std::mt19937& random, int copies, int most_slots) {
  static const std::vector<std::string> messages = {
      "",     "A",   "7",    "9",     "99",  "998",  "-12",  "-1", "0",  "99999", "9223372036854775800",
      "-9223372036854775800", "12.7", "ABC", "95~",  "9~",   "-3~", "0~", "~",     "99990~",
      "9223372036854775807~", "1e999~", "-2.5~", "HELLO WORLD", "1234567890"};
  static const std::vector<std::string> increments = {
      "", "", "1", "-1", "3", "-7", "1000", "0.5", "0", "abc", "9223372036854775807", "-9223372036854775808",
      "4611686018427387904", "-99999"};
  static const std::vector<std::string> sizes = {"", "1", "2", "3", "0", "5"};
  static const std::vector<std::string> rotations = {"0", "90", "180", "270", "", "45"};
  std::vector<std::string> kinds;
  for (const ElementKind& kind : element_kinds()) kinds.emplace_back(kind.name);
  kinds.emplace_back("");
  kinds.emplace_back("NOSUCH");

  Form form = testing::blank_form();
  const int used = std::uniform_int_distribution<int>(1, most_slots)(random);
  for (int slot = 0; slot < used; ++slot) {
    testing::SlotSpec spec;
    spec.font = pick(random, kinds);
    spec.row = std::uniform_int_distribution<int>(0, 600)(random);
    spec.column = std::uniform_int_distribution<int>(0, 1100)(random);
    spec.height = pick(random, sizes);
    spec.width = pick(random, sizes);
    spec.sd = pick(random, sizes);
    spec.rot = pick(random, rotations);
    spec.msg = pick(random, messages);
    spec.inc = pick(random, increments);
    testing::put(form, slot, spec);
    if (const ElementKind* kind = find_element_kind(spec.font); kind && kind->takes_graphic_file) {
      form.graphics[static_cast<std::size_t>(slot)] = GraphicBytes(std::string("<bmp><G6>") + "BM\x01\x02\x03\x04");
    }
  }
  form.set_setting(Setting::copies, std::to_string(copies));
  return form;
}

struct LongRun {
  int copies;
  int forms;
  int most_slots;
  bool whole_job;  // also compare every copy with the paint pass's print text
};

TEST(CopyMaker, AnyCopyFromItsIndexIsTheCopyTheJobHolds) {
  // Long runs are walked the long way once each; short ones whole.
  const LongRun runs[] = {{1, 20, 18, true},  {2, 20, 18, true},   {3, 20, 18, true},
                           {57, 12, 18, true}, {200, 3, 18, true}, {100000, 1, 2, false}};
  std::mt19937 random(20261214);
  for (const LongRun& run : runs) {
    for (int f = 0; f < run.forms; ++f) {
      const Form form = random_form(random, run.copies, run.most_slots);
      SCOPED_TRACE("copies " + std::to_string(run.copies) + ", form " + std::to_string(f));
      ASSERT_EQ(copy_count(form.setting(Setting::copies)), run.copies);

      // Where to look: the first, the last, a few at random, and every copy
      // whose length differs from the one before (a carry, a sign, a
      // saturation).
      std::set<int> wanted = {0, run.copies - 1};
      for (int i = 0; i < 6; ++i) wanted.insert(std::uniform_int_distribution<int>(0, run.copies - 1)(random));

      LongWay long_way(form);
      std::vector<std::string> looked_at(static_cast<std::size_t>(run.copies));
      std::vector<std::uint64_t> offsets(static_cast<std::size_t>(run.copies));
      std::string job;
      std::size_t previous_size = 0;
      std::uint64_t at = 0;
      for (int k = 0; k < run.copies; ++k) {
        std::string copy = long_way.next();
        offsets[static_cast<std::size_t>(k)] = at;
        at += copy.size();
        if (k > 0 && copy.size() != previous_size) wanted.insert(k);
        previous_size = copy.size();
        if (run.whole_job) job += copy;
        looked_at[static_cast<std::size_t>(k)] = std::move(copy);
        if (!run.whole_job && !wanted.contains(k)) looked_at[static_cast<std::size_t>(k)].clear();
      }
      if (run.whole_job) {
        const PaintResult whole = paint_pass(form);
        EXPECT_EQ(whole.print_info, job);
        // The keystroke's pass: the first copy, and the whole job's count.
        PaintResult first;
        paint_first_copy_into(form, {}, first);
        EXPECT_EQ(first.print_info, looked_at[0]);
        EXPECT_EQ(first.copies_left_out, whole.copies_left_out);
        EXPECT_TRUE(first.preview == whole.preview);
        // The whole code, read a copy at a time.
        JobCode code(form, run.copies);
        std::string read;
        while (code.next(read)) {
        }
        EXPECT_EQ(read, whole.ticket_code);
        // A job cut short by the limit counts the same copies left out.
        const std::size_t limit = std::max<std::size_t>(job.size() * 2 / 3, 1);
        PaintResult cut;
        paint_pass_into(form, {}, cut, limit);
        PaintResult cut_first;
        paint_first_copy_into(form, {}, cut_first, limit);
        EXPECT_EQ(cut_first.copies_left_out, cut.copies_left_out);
        EXPECT_TRUE(cut_first.preview == cut.preview);
      }

      // A fresh maker for every copy, so nothing of one copy helps another,
      // and one maker for all of them, in an order that jumps about.
      CopyMaker shared(form);
      EncodedCopy copy;
      for (auto k = wanted.rbegin(); k != wanted.rend(); ++k) {
        SCOPED_TRACE("copy " + std::to_string(*k + 1));
        CopyMaker alone(form);
        alone.encode(*k, false, copy);
        EXPECT_EQ(copy.text() + "<p>", looked_at[static_cast<std::size_t>(*k)]);
        EXPECT_LE(alone.walked_copies(), 3);
        shared.encode(*k, false, copy);
        EXPECT_EQ(copy.text() + "<p>", looked_at[static_cast<std::size_t>(*k)]);
        EXPECT_EQ(CopyMaker(form).job_offset(*k), offsets[static_cast<std::size_t>(*k)]);
      }
    }
  }
}

TEST(CopyMessage, FollowsFromTheIndexAsTheIncrementsWouldLeaveIt) {
  struct Case {
    const char* msg;
    const char* inc;
    int copy;
    const char* message;  // what copy `copy` starts from
  };
  const Case cases[] = {
      {"500", "5", 0, "500"},
      {"500", "5", 1, "500"},
      {"500", "5", 2, "505"},
      {"500", "5", 9000, "45495"},
      {"ABC", "1", 3, "2"},
      {"ABC", "0.5", 3, "0"},
      {"99~", "1", 50, "99~"},
      {"HELLO", "", 9, "HELLO"},
      {"9223372036854775800", "3", 4, "9223372036854775807"},
      {"-9223372036854775800", "-9223372036854775808", 9999, "-9223372036854775808"},
      {"1", "9223372036854775807", 9000, "9223372036854775807"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.msg) + " + " + c.inc + " at copy " + std::to_string(c.copy));
    EXPECT_EQ(copy_message(c.msg, c.inc, c.copy), c.message);
    // The long way: the increment applied copy after copy.
    std::string message = c.msg;
    for (int k = 0; k < c.copy; ++k) {
      if (auto next = data_text(message, c.inc, k).next_message) message = *next;
    }
    EXPECT_EQ(message, c.message);
  }
}

}  // namespace
}  // namespace karvel
