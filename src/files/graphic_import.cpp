#include "files/graphic_import.h"

#include "form/form.h"

namespace karvel {

std::uint32_t read_le(std::string_view bytes, std::size_t offset, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < size; ++k) {
    std::size_t at = offset + k;
    std::uint32_t byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0u;
    value |= byte << (8 * k);
  }
  return value;
}

void clear_graphic(Form& form, int slot) {
  form.file_data.clear();
  form.graphics.at(static_cast<std::size_t>(slot)).clear();
  form.file_length = 0;
}

namespace {

std::string graphic_command(std::string_view tag, std::string_view bytes) {
  std::string command;
  std::string count = std::to_string(bytes.size());
  command.reserve(tag.size() + count.size() + 1 + bytes.size());
  command.append(tag).append(count).append(">").append(bytes);
  return command;
}

}  // namespace

void import_graphic(Form& form, int slot, std::string bytes, std::string_view path) {
  form.file_data = std::move(bytes);
  form.set_text(SlotField::msg, slot, "");
  form.set_text(SlotField::msg, slot, std::string(path));
  form.file_length = static_cast<std::int64_t>(form.file_data.size());

  const std::string& kind = form.slot(slot).font;
  std::string& entry = form.graphics.at(static_cast<std::size_t>(slot));
  if (kind == "BMP") {
    // The info header's width and height, read unsigned: a top-down image's
    // negative height comes out as 2^32 minus its magnitude.
    form.gwidth = read_le(form.file_data, 18, 4);
    form.gheight = read_le(form.file_data, 22, 4);
    entry = graphic_command("<bmp><G", form.file_data);
  } else if (kind == "PCX") {
    // XMax and YMax as they stand, not XMax - XMin + 1.
    form.gwidth = read_le(form.file_data, 8, 2);
    form.gheight = read_le(form.file_data, 10, 2);
    entry = graphic_command("<pcx><G", form.file_data);
  }
  form.request_repaint();
}

}  // namespace karvel
