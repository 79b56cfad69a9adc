#pragma once
// The bytes of a recovery file: a whole-form snapshot and whether the form
// had changes that were not saved. Every value is a length-prefixed field,
// so any bytes (graphics, raw message bytes) come back exactly.

#include <optional>
#include <string>
#include <string_view>

#include "files/form_snapshot.h"

namespace karvel {

struct SessionRecord {
  FormSnapshot form;
  bool unsaved = false;
};

std::string encode_session(const SessionRecord& record);
// Nothing for bytes that are not a whole recovery file.
std::optional<SessionRecord> decode_session(std::string_view bytes);

}  // namespace karvel
