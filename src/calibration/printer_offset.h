#pragma once
// A printer's calibration: how many dots across (along the ticket, as a
// column) and down (as a row) it prints off from where the job places
// things, kept per printer in the user's configuration folder, never in
// the settings file. Sending to that printer moves every position of the
// job by the offset and changes nothing else.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "error/result.h"

namespace karvel {
class Form;
}

namespace karvel::calibration {

struct PrinterOffset {
  int across = 0;  // dots added to every column
  int down = 0;    // dots added to every row
  bool operator==(const PrinterOffset&) const = default;
  bool none() const { return across == 0 && down == 0; }
};

// The largest offset taken either way: a printer off by more than this is
// not off, it is set up for another stock.
inline constexpr int largest_offset = 2000;

// "ACROSS,DOWN", each a whole number with an optional sign, such as "-6,4".
Result<PrinterOffset> parse_offset(std::string_view text);

// "ACROSS,DOWN".
std::string offset_text(const PrinterOffset& offset);

// How the offsets file names a printer: "HOST:PORT" ("[V6]:PORT" for IPv6)
// for a raw port, "queue NAME" for a spooler queue.
std::string raw_printer_key(std::string_view host, std::uint16_t port);
std::string queue_printer_key(std::string_view queue);

// $XDG_CONFIG_HOME/karvel/printer-offsets, else ~/.config/karvel/printer-offsets.
std::filesystem::path offsets_file();

using OffsetTable = std::map<std::string, PrinterOffset>;

// One printer a line, "ACROSS,DOWN KEY"; '#' starts a comment. At most
// 64 KiB and 1000 printers; a fault is an Error with its line.
Result<OffsetTable> read_offsets(std::string_view text);
std::string offsets_text(const OffsetTable& table);

// The table of the file; an empty table when there is no file.
Result<OffsetTable> load_offsets(const std::filesystem::path& file = offsets_file());

// The offset of one printer, none when it has none.
Result<PrinterOffset> offset_of(std::string_view key, const std::filesystem::path& file = offsets_file());

// Sets one printer's offset ("0,0" removes it), replacing the file whole
// once the new one is complete.
Result<void> store_offset(std::string_view key, const PrinterOffset& offset,
                          const std::filesystem::path& file = offsets_file());

// Moves every slot that prints on the first copy by the offset, as an
// operator would move its row and column sliders, so the job it then
// makes is the form's with every position moved and nothing else changed.
// A position of a slot with something to print pushed below 0 or past the
// slider's maximum (the ticket's edge) is refused before anything is
// moved: the form stays as it was and the Error names the slot ("slot 4:
// row 3 moved 6 dots up lies above the ticket's top edge"). A slot with no
// message and no graphic, whose commands print nothing, stops at the edge
// as its sliders do.
Result<void> move_by_offset(Form& form, const PrinterOffset& offset);

}  // namespace karvel::calibration
