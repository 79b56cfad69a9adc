#pragma once
// A whole file read or written in one go, raw bytes both ways. A read is
// the core's bounded read (files/file_read.h), the command line's too: a
// regular file only, at most `largest` bytes (input_limits.h), or an Error
// "cannot read PATH: REASON". A write replaces the file only once every
// byte is on disk (QSaveFile), so a failed write leaves the old file as it
// was; it returns an empty string on success and otherwise says why,
// naming the file.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

#include "error/result.h"

namespace karvel {

Result<std::string> readWholeFile(const QString& path, std::uint64_t largest);
QString writeWholeFile(const QString& path, std::string_view bytes);

}  // namespace karvel
