#include "files/graphic_import.h"

#include "files/graphic_header.h"
#include "form/element_catalogue.h"
#include "form/form.h"

namespace karvel {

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

// The message, the file's length and, for the BMP and PCX kinds, its
// dimensions.
// Returns the header tag of the slot's kind, empty for other kinds.
std::string record_file(Form& form, int slot, std::string_view file, std::string_view path) {
  form.set_text(SlotField::msg, slot, "");
  form.set_text(SlotField::msg, slot, std::string(path));
  form.file_length = static_cast<std::int64_t>(file.size());

  const ElementKind* kind = find_element_kind(form.slot(slot).font);
  const GraphicFormat format = kind != nullptr ? kind->graphic_format : GraphicFormat::unknown;
  if (format != GraphicFormat::unknown) {
    // The size is the file's own, whichever of the two kinds the slot is.
    const GraphicSize size = graphic_size(file);
    form.gwidth = size.width;
    form.gheight = size.height;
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
