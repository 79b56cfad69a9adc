#pragma once
// What an import of printer code gives: the form's values, where each slot
// came from in the job, the numbers inferred across tickets and every part
// of the ticket that could not be represented.

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "form/form.h"
#include "import/ticket_reader.h"

namespace karvel::import {

// Something of the job the imported form does not print as the job does.
struct Omission {
  std::size_t offset = 0;  // byte of the job where it starts
  std::string reason;
};

// A slot's bytes in the job: [begin, end).
struct SlotSource {
  int slot = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// A number that advances evenly from ticket to ticket.
struct InferredSerial {
  int slot = 0;
  std::string first;  // as the first ticket prints it
  long long step = 0;
};

// The omissions listed, at most: a hostile job can hold millions. The
// first this many by offset are kept, and one more line counts the rest.
inline constexpr std::size_t largest_omission_list = 1000;

// Once the tickets after the imported one stop being its copies, nothing
// more can be imported: at most this many more tickets are read to count
// them, and reading stops there.
inline constexpr std::size_t largest_count_ahead = 10000;

struct ImportOptions {
  std::string dpi = "200";      // "200" or "300"
  std::string tlength = "6.0";  // inches, as the form's field holds it
  std::string twidth = "3.25";
  std::size_t ticket = 0;       // from 0
  // What is held of a ticket (import/ticket_reader.h), how many omissions
  // are listed and how many tickets past the copies are counted: the
  // defaults everywhere but in tests and fuzzing, which reach them with
  // small jobs.
  std::size_t ticket_commands = largest_ticket_commands;
  std::size_t ticket_text = largest_ticket_text;
  std::size_t ticket_findings = largest_ticket_findings;
  std::size_t omission_list = largest_omission_list;
  std::size_t count_ahead = largest_count_ahead;
};

struct ImportResult {
  std::array<FieldSlot, Form::slot_count> form_slots{};  // values only; the sliders' maxima are the form's
  std::array<std::string, Form::slot_count> graphics{};
  std::string dpi, tlength, twidth;
  int copies = 1;
  std::size_t tickets_in_job = 0;      // read; all the job's when job_read_whole
  bool job_read_whole = true;           // false: reading stopped once nothing more could be imported
  std::size_t ticket = 0;               // the one imported, from 0
  std::size_t ticket_begin = 0, ticket_end = 0;  // its bytes
  bool ticket_unclosed = false;         // no <p> ends it: the printer would not print it at all
  bool ticket_whole = true;             // false: longer than the import reads (ticket_reader.h), its rest omitted
  std::vector<SlotSource> sources;      // the slots that came from the job, in order
  std::vector<InferredSerial> serials;
  std::vector<Omission> omissions;      // in order of their offsets, at most largest_omission_list and
                                        // a last line that counts the rest
  std::size_t omissions_not_listed = 0;

  // What a settings file does not hold, as NAME=VALUE for `--set`:
  // copies, then each slot's increment.
  std::vector<std::pair<std::string, std::string>> assignments() const;
};

}  // namespace karvel::import
