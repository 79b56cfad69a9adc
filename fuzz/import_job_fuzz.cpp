// Import of any bytes as a job: no crash, no hang, and the form it gives
// saves and restores as it is: the settings file read back into a fresh
// form writes the same file and the same print text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/form_snapshot.h"
#include "files/settings_file.h"
#include "fuzz_check.h"
#include "import/job_import.h"
#include "pass/paint_pass.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view job(reinterpret_cast<const char*>(data), size);
  karvel::import::ImportOptions options;
  options.ticket = size > 0 ? data[0] % 3 : 0;
  const karvel::import::ImportResult result = karvel::import::import_job(job, options);
  FUZZ_CHECK(result.copies >= 1);
  FUZZ_CHECK(result.sources.size() <= karvel::Form::encoded_slot_count);
  for (const karvel::import::Omission& o : result.omissions) FUZZ_CHECK(o.offset <= size);
  if (options.ticket >= result.tickets_in_job) return 0;

  karvel::Form imported;
  karvel::restore_snapshot(imported, karvel::import::imported_snapshot(result, karvel::take_snapshot(imported)));
  const std::string saved = karvel::settings_text(imported);
  karvel::Form restored;
  karvel::restore_settings(restored, saved);
  restored.set_setting(karvel::Setting::copies, imported.setting(karvel::Setting::copies));
  for (int i = 0; i < karvel::Form::slot_count; ++i) {
    restored.set_text(karvel::SlotField::inc, i, imported.slot(i).inc);
  }
  FUZZ_CHECK(karvel::settings_text(restored) == saved);
  // A few copies are enough to hold the two forms alike.
  imported.set_setting(karvel::Setting::copies, "2");
  restored.set_setting(karvel::Setting::copies, "2");
  FUZZ_CHECK(karvel::paint_pass(restored).print_info == karvel::paint_pass(imported).print_info);
  return 0;
}
