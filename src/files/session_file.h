#pragma once
// The bytes of a recovery file: a whole-form snapshot, the file the form
// belonged to and whether it had changes that were not saved. Every value
// is a length-prefixed field, so any bytes (graphics, raw message bytes)
// come back exactly.

#include <optional>
#include <string>
#include <string_view>

#include "files/form_snapshot.h"

namespace karvel {

struct SessionRecord {
  FormSnapshot form;
  bool unsaved = false;
  std::string path;  // UTF-8; empty for an untitled form
};

std::string encode_session(const SessionRecord& record);
// Nothing for bytes that are not a whole recovery file. Files written
// before the file's path was kept read with an empty path.
std::optional<SessionRecord> decode_session(std::string_view bytes);

}  // namespace karvel
