#pragma once
// Loading a BMP or PCX file into a graphic slot: the slot's graphic command
// is a short header with the byte count followed by the file's bytes
// unchanged; only the width and height fields of the header are read
// (files/graphic_header.h).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "form/graphic_bytes.h"

namespace karvel {

class Form;

// The part of "get graphics" that comes before the file dialog: the slot's
// graphic and the last file's data are dropped.
void clear_graphic(Form& form, int slot);

// The part after the dialog: `bytes` is the whole file, `path` its native
// path. Writes the path into the slot's message (emptied first), records the
// file, reads the dimensions (from the file's own header) and stores the command for BMP and PCX kinds,
// then requests a repaint.
void import_graphic(Form& form, int slot, std::string bytes, std::string_view path);

// How many bytes the command's header takes before a file of `file_size`
// bytes: "<bmp><G" or "<pcx><G", the count, ">".
std::size_t graphic_header_size(std::size_t file_size);

// import_graphic for a caller that holds a large file once: `file` becomes
// the slot's command, its header written into the room before the bytes
// (with no copy when the room holds graphic_header_size(size)), and the last
// file's data (`file_data`) is left empty. Everything else is as
// import_graphic does it.
void import_graphic_in_place(Form& form, int slot, ReadBuffer file, std::string_view path);

}  // namespace karvel
