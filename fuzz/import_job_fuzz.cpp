// Import of printer code, two ways. Any bytes as a job: no crash, no hang,
// and the form it gives saves and restores as it is; with small bounds
// (input led by 'L'), what is held of a ticket, the omissions listed and
// the tickets counted past the copies stay within them. A form the designer
// makes, of every kind but graphics, with rotations, serials and copies:
// its job imports back to a form with byte for byte the same print text.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "files/form_snapshot.h"
#include "files/settings_file.h"
#include "form/element_catalogue.h"
#include "form/startup_defaults.h"
#include "fuzz_check.h"
#include "import/job_import.h"
#include "pass/paint_pass.h"

namespace {

using karvel::Form;
using karvel::SlotField;

karvel::import::ImportResult imported_into(Form& form, std::string_view job, std::size_t ticket = 0,
                                          const karvel::import::ImportOptions& bounds = {}) {
  karvel::import::ImportOptions options = bounds;
  options.ticket = ticket;
  options.dpi = form.setting(karvel::Setting::dpi) == "300" ? "300" : "200";
  karvel::import::ImportResult result = karvel::import::import_job(job, options);
  if (ticket < result.tickets_in_job) {
    karvel::restore_snapshot(form, karvel::import::imported_snapshot(result, karvel::take_snapshot(form)));
  }
  return result;
}

void any_bytes(std::string_view job, std::size_t ticket) {
  Form imported;
  const karvel::import::ImportResult result = imported_into(imported, job, ticket);
  FUZZ_CHECK(result.copies >= 1);
  FUZZ_CHECK(result.sources.size() <= Form::encoded_slot_count);
  for (const karvel::import::Omission& o : result.omissions) FUZZ_CHECK(o.offset <= job.size());
  if (ticket >= result.tickets_in_job) return;

  const std::string saved = karvel::settings_text(imported);
  Form restored;
  karvel::restore_settings(restored, saved);
  restored.set_setting(karvel::Setting::copies, imported.setting(karvel::Setting::copies));
  for (int i = 0; i < Form::slot_count; ++i) restored.set_text(SlotField::inc, i, imported.slot(i).inc);
  FUZZ_CHECK(karvel::settings_text(restored) == saved);
  // Two copies are enough to hold the two forms alike.
  imported.set_setting(karvel::Setting::copies, "2");
  restored.set_setting(karvel::Setting::copies, "2");
  FUZZ_CHECK(karvel::paint_pass(restored).print_info == karvel::paint_pass(imported).print_info);
}

// Text that the printer reads back as it was written: no tag, no serial marker.
std::string plain_text(FuzzedDataProvider& input) {
  std::string text = input.ConsumeRandomLengthString(24);
  for (char& c : text) {
    if (c < 0x20 || c > 0x7e || c == '<' || c == '~' || c == '}') c = 'x';
  }
  return text;
}

void designer_form(FuzzedDataProvider& input) {
  static const std::vector<std::string> kinds = [] {
    std::vector<std::string> out;
    for (const karvel::ElementKind& k : karvel::element_kinds()) {
      if (k.offered && k.element_class != karvel::ElementClass::graphic) out.emplace_back(k.name);
    }
    return out;
  }();
  static const char* rotations[] = {"0", "-90", "+90", "180"};
  Form original;
  original.skip = 1;
  karvel::apply_startup_limits(original);
  original.skip = 0;
  if (input.ConsumeBool()) original.set_setting(karvel::Setting::dpi, "300");
  const int used = input.ConsumeIntegralInRange(1, Form::encoded_slot_count);
  for (int s = 0; s < used; ++s) {
    const std::string kind = kinds[input.ConsumeIntegralInRange<std::size_t>(0, kinds.size() - 1)];
    original.set_text(SlotField::font, s, kind);
    original.set_row(s, input.ConsumeIntegralInRange(0, 650));
    original.set_column(s, input.ConsumeIntegralInRange(0, 1180));
    original.set_text(SlotField::height, s, std::to_string(input.ConsumeIntegralInRange(1, 40)));
    original.set_text(SlotField::width, s, std::to_string(input.ConsumeIntegralInRange(1, 4)));
    const int sd = input.ConsumeIntegralInRange(0, 3);
    original.set_text(SlotField::sd, s, sd == 0 ? std::string() : std::to_string(sd));
    original.set_text(SlotField::rot, s, rotations[input.ConsumeIntegralInRange(0, 3)]);
    const bool digits = karvel::find_element_kind(kind)->element_class == karvel::ElementClass::barcode;
    const int number = input.ConsumeIntegralInRange(0, 99999);
    switch (input.ConsumeIntegralInRange(0, 3)) {
      case 0: original.set_text(SlotField::msg, s, std::to_string(number) + "~"); break;
      case 1:
        original.set_text(SlotField::msg, s, std::to_string(number));
        original.set_text(SlotField::inc, s, std::to_string(input.ConsumeIntegralInRange(-50, 50)));
        break;
      default: original.set_text(SlotField::msg, s, digits ? std::to_string(number) : plain_text(input)); break;
    }
  }
  original.set_setting(karvel::Setting::copies, std::to_string(input.ConsumeIntegralInRange(1, 3)));
  const karvel::PaintResult before = karvel::paint_pass(original);
  Form imported;
  imported.set_setting(karvel::Setting::dpi, original.setting(karvel::Setting::dpi));
  const karvel::import::ImportResult result = imported_into(imported, before.print_info);
  const std::string after = karvel::paint_pass(imported).print_info;
  if (getenv("KARVEL_FUZZ_VERBOSE") != nullptr) {
    std::fprintf(stderr, "designer job:  %s\nimported job:  %s\n", before.print_info.c_str(), after.c_str());
    for (const auto& o : result.omissions) std::fprintf(stderr, "byte %zu: %s\n", o.offset, o.reason.c_str());
  }
  if (after == before.print_info) {
    FUZZ_CHECK(result.omissions.empty());
  } else {
    // A copy that starts from another printer state than copy 1 (an empty
    // scale-down repeats the copy before's) is no copy the form makes: the
    // import keeps the copies before it, and says so in one line.
    FUZZ_CHECK(result.copies < std::stoi(original.setting(karvel::Setting::copies)));
    FUZZ_CHECK(before.print_info.compare(0, after.size(), after) == 0);
    FUZZ_CHECK(result.omissions.size() == 1 && result.omissions[0].reason.find("is no copy of ticket") != std::string::npos);
  }
}

}  // namespace

// Bounds small enough for a short input to pass, from its first bytes.
void within_bounds(FuzzedDataProvider& input) {
  karvel::import::ImportOptions bounds;
  bounds.ticket_commands = input.ConsumeIntegralInRange<std::size_t>(1, 64);
  bounds.ticket_text = input.ConsumeIntegralInRange<std::size_t>(0, 256);
  bounds.ticket_findings = input.ConsumeIntegralInRange<std::size_t>(0, 16);
  bounds.omission_list = input.ConsumeIntegralInRange<std::size_t>(0, 16);
  bounds.count_ahead = input.ConsumeIntegralInRange<std::size_t>(1, 16);
  const std::size_t ticket = input.ConsumeIntegralInRange<std::size_t>(0, 2);
  const std::string job = input.ConsumeRemainingBytesAsString();
  Form form;
  const karvel::import::ImportResult result = imported_into(form, job, ticket, bounds);
  FUZZ_CHECK(result.omissions.size() <= bounds.omission_list + 1);
  FUZZ_CHECK((result.omissions.size() == bounds.omission_list + 1) == (result.omissions_not_listed > 0));
  for (const karvel::import::Omission& o : result.omissions) FUZZ_CHECK(o.offset <= job.size());
  std::size_t text = 0;  // a text slot's message is text the reader held
  for (const karvel::FieldSlot& slot : result.form_slots) {
    const karvel::ElementKind* kind = karvel::find_element_kind(slot.font);
    if (kind != nullptr && kind->element_class == karvel::ElementClass::text) text += slot.msg.size();
  }
  FUZZ_CHECK(text <= bounds.ticket_text);
  if (!result.job_read_whole) {
    FUZZ_CHECK(result.tickets_in_job > ticket + static_cast<std::size_t>(result.copies));
  }
  if (ticket >= result.tickets_in_job) {
    FUZZ_CHECK(result.job_read_whole);
    return;
  }
  // The imported form is a form like any other.
  const std::string saved = karvel::settings_text(form);
  Form restored;
  karvel::restore_settings(restored, saved);
  FUZZ_CHECK(karvel::settings_text(restored) == saved);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0 && data[0] == 'L') {
    FuzzedDataProvider input(data + 1, size - 1);
    within_bounds(input);
    return 0;
  }
  if (size > 0 && data[0] == 'D') {
    FuzzedDataProvider input(data + 1, size - 1);
    designer_form(input);
    return 0;
  }
  any_bytes(std::string_view(reinterpret_cast<const char*>(data), size), size > 0 ? data[0] % 3 : 0);
  return 0;
}
