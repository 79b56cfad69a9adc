#pragma once
// The bytes of a recovery file: a whole-form snapshot, the file the form
// belonged to and whether it had changes that were not saved. Every value
// is a length-prefixed field, so any bytes (graphics, raw message bytes)
// come back exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "error/result.h"
#include "files/form_snapshot.h"

namespace karvel {

// How far a merge printing its records had got when the session was
// written: enough to give the form back as it was before the merge and to
// go on from the next record after a crash.
struct MergeProgress {
  std::string source;  // the data file (or a database's URI), UTF-8
  // Each control the source sets, by its name ("msg[3]"), with what it
  // held before the first record was typed.
  std::vector<std::pair<std::string, std::string>> given_back;
  std::uint64_t count = 0;    // records in the source
  std::uint64_t first = 0;    // the run's first record
  std::uint64_t printed = 0;  // records printed whole, from `first` on
  // The record on its way to the printer: it may have printed.
  std::optional<std::uint64_t> going_out;
  // The spreadsheet's sheet, the database's query; empty for a CSV file.
  std::string sheet;
  std::string query;
  bool operator==(const MergeProgress&) const = default;
};

struct SessionRecord {
  FormSnapshot form;
  bool unsaved = false;
  std::string path;  // UTF-8; empty for an untitled form
  std::optional<MergeProgress> merge;  // only while a merge prints
  std::string stock;  // the name of the form's stock; empty for none
};

std::string encode_session(const SessionRecord& record);
// Fails for bytes that are not a whole recovery file, at the byte where the
// first field it cannot read starts. Files written before the file's path
// was kept read with an empty path, and files without a merge's progress
// (all but those written while a merge printed) with none.
Result<SessionRecord> decode_session(std::string_view bytes);

}  // namespace karvel
