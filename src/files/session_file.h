#pragma once
// The bytes of a recovery file: a whole-form snapshot, the file the form
// belonged to and whether it had changes that were not saved. Every value
// is a length-prefixed field, so any bytes (graphics, raw message bytes)
// come back exactly.

#include <string>
#include <string_view>

#include "error/result.h"
#include "files/form_snapshot.h"

namespace karvel {

struct SessionRecord {
  FormSnapshot form;
  bool unsaved = false;
  std::string path;  // UTF-8; empty for an untitled form
};

std::string encode_session(const SessionRecord& record);
// Fails for bytes that are not a whole recovery file, at the byte where the
// first field it cannot read starts. Files written before the file's path
// was kept read with an empty path.
Result<SessionRecord> decode_session(std::string_view bytes);

}  // namespace karvel
