// Any file loads as a graphic of the kind this target is built for; the
// command holds the file unchanged, the size comes from the header fields
// of the kind its bytes are, and the paint pass places the graphic
// whatever size the header claims.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/graphic_header.h"
#include "files/graphic_import.h"
#include "form/form.h"
#include "pass/paint_pass.h"
#include "form/startup_defaults.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string kind = KARVEL_FUZZ_GRAPHIC_KIND;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  karvel::Form form;
  karvel::apply_startup_defaults(form);
  form.set_text(karvel::SlotField::font, 5, kind);
  karvel::clear_graphic(form, 5);
  karvel::import_graphic(form, 5, bytes, "/fuzz/image");

  bool bmp = kind == "BMP";
  std::string tag = bmp ? "<bmp><G" : "<pcx><G";
  FUZZ_CHECK(form.graphics[5] == tag + std::to_string(size) + ">" + bytes);
  FUZZ_CHECK(form.file_length == static_cast<std::int64_t>(size));
  // The size is the file's own, read by what its first bytes say it is.
  const karvel::GraphicSize header = karvel::graphic_size(bytes);
  FUZZ_CHECK(form.gwidth == header.width);
  FUZZ_CHECK(form.gheight == header.height);
  FUZZ_CHECK(form.slot(5).msg == "/fuzz/image");

  karvel::PaintResult result = karvel::paint_pass(form);
  FUZZ_CHECK(result.drawn);
  FUZZ_CHECK(result.print_info.find(form.graphics[5]) != std::string::npos);
  return 0;
}
