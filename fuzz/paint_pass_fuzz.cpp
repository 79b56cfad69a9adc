// The paint pass over any form the setters can make: no crash, no
// undefined behaviour, and once its writes are applied the form paints the
// same again and asks for none.

#include <cstddef>
#include <cstdint>

#include "pass/paint_pass.h"
#include "form_from_input.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  karvel::Form form = karvel::fuzz::form_from_input(input);
  bool connected = input.ConsumeBool();
  karvel::SocketState socket{connected, form.setting(karvel::Setting::ip_address)};
  karvel::PaintResult first = karvel::paint_pass(form, socket);
  FUZZ_CHECK(first.drawn);
  FUZZ_CHECK(first.copies_left_out == 0);
  karvel::apply_writes(form, first.writes);
  karvel::PaintResult second = karvel::paint_pass(form, socket);
  FUZZ_CHECK(second.writes.empty());
  FUZZ_CHECK(second.ticket_code == first.ticket_code);
  FUZZ_CHECK(second.print_info == first.print_info);
  return 0;
}
