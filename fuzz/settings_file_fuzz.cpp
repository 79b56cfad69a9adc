// Any bytes restore without harm, and the form they leave saves to a file
// that restores to itself: save, restore, save gives the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/settings_file.h"
#include "form/form.h"
#include "form/startup_defaults.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  karvel::restore_settings(form, bytes);
  FUZZ_CHECK(form.update == "yes" && form.skip == 0);
  std::string first = karvel::settings_text(form);

  karvel::Form again;
  karvel::apply_startup_defaults(again);
  karvel::restore_settings(again, first);
  FUZZ_CHECK(karvel::settings_text(again) == first);
  return 0;
}
