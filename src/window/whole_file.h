#pragma once
// A whole file read or written in one go, raw bytes both ways. A read stops
// at `largest` bytes (input_limits.h), as the command line's does; a write
// replaces the file only once every byte is on disk (QSaveFile), so a
// failed write leaves the old file as it was. Both return an empty string
// on success and otherwise say why, naming the file.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace karvel {

QString readWholeFile(const QString& path, std::string& bytes, std::uint64_t largest);
QString writeWholeFile(const QString& path, std::string_view bytes);

}  // namespace karvel
