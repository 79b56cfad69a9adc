#include "files/graphic_import.h"

#include "form/element_catalogue.h"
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

// "<bmp><G" for BMP; empty for a kind that stores no graphic command.
std::string header_tag(const ElementKind* kind) {
  if (kind == nullptr || kind->graphic_tag.empty()) return {};
  return std::string("<").append(kind->graphic_tag).append("><G");
}

std::string graphic_header(std::string_view tag, std::size_t file_size) {
  return std::string(tag).append(std::to_string(file_size)).append(">");
}

// The message, the file's length and, for BMP and PCX, its dimensions.
// Returns the header tag of the slot's kind, empty for other kinds.
std::string record_file(Form& form, int slot, std::string_view file, std::string_view path) {
  form.set_text(SlotField::msg, slot, "");
  form.set_text(SlotField::msg, slot, std::string(path));
  form.file_length = static_cast<std::int64_t>(file.size());

  const ElementKind* kind = find_element_kind(form.slot(slot).font);
  const GraphicFormat format = kind != nullptr ? kind->graphic_format : GraphicFormat::unknown;
  if (format == GraphicFormat::bmp) {
    // The info header's width and height, read unsigned: a top-down image's
    // negative height comes out as 2^32 minus its magnitude.
    form.gwidth = read_le(file, 18, 4);
    form.gheight = read_le(file, 22, 4);
  } else if (format == GraphicFormat::pcx) {
    // XMax and YMax as they stand, not XMax - XMin + 1.
    form.gwidth = read_le(file, 8, 2);
    form.gheight = read_le(file, 10, 2);
  }
  return header_tag(kind);
}

}  // namespace

std::size_t graphic_header_size(std::size_t file_size) {
  // Every graphic tag has three letters, so any graphic kind's header will do.
  return graphic_header(header_tag(find_element_kind("BMP")), file_size).size();
}

void import_graphic(Form& form, int slot, std::string bytes, std::string_view path) {
  form.file_data = std::move(bytes);
  const std::string tag = record_file(form, slot, form.file_data, path);
  if (!tag.empty()) {
    std::string command;
    command.reserve(graphic_header_size(form.file_data.size()) + form.file_data.size());
    command.append(graphic_header(tag, form.file_data.size())).append(form.file_data);
    form.graphics.at(static_cast<std::size_t>(slot)) = std::move(command);
  }
  form.request_repaint();
}

void import_graphic_in_place(Form& form, int slot, ReadBuffer file, std::string_view path) {
  form.file_data.clear();
  const std::string tag = record_file(form, slot, file.view(), path);
  if (!tag.empty()) {
    const std::string header = graphic_header(tag, file.size);
    GraphicBytes& command = form.graphics.at(static_cast<std::size_t>(slot));
    if (header.size() <= file.begin) {
      // The header goes into the room before the bytes, which stay where
      // they were read.
      file.begin -= header.size();
      file.size += header.size();
      header.copy(file.storage.get() + file.begin, header.size());
      command = GraphicBytes(std::move(file));
    } else {
      command = std::string(header).append(file.view());  // no room: a copy, never wrong bytes
    }
  }
  form.request_repaint();
}

}  // namespace karvel
