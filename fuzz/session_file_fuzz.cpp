// Any bytes in the recovery file decode to nothing or to a record that
// encodes back to bytes decoding to the same record, and that record puts
// back into a form without harm.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/form.h"
#include "fuzz_check.h"
#include "files/session_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const karvel::Result<karvel::SessionRecord> record = karvel::decode_session(bytes);
  if (!record) return 0;
  const std::string encoded = karvel::encode_session(*record);
  const karvel::Result<karvel::SessionRecord> again = karvel::decode_session(encoded);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again->form == record->form && again->unsaved == record->unsaved && again->path == record->path);
  FUZZ_CHECK(karvel::encode_session(*again) == encoded);

  karvel::Form form;
  karvel::restore_snapshot(form, record->form);
  return 0;
}
