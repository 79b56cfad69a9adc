/*
 * Keeps each added string in one growing buffer, with a start and length per string, until the
 * next string would push text and pairs past in_memory_. Then everything moves into two temporary
 * files, and later strings are appended there. at() reads from whichever holds the table, and it
 * never moves back to memory.
 */
#include "sources/string_table.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karvel::sources {
namespace {

Error table_fault() {
  return Error{ErrorKind::write_failed,
               std::string("cannot keep its strings in a temporary file: ") + std::strerror(errno)};
}

}  // namespace

// The FILE pointers are taken and cleared in other, so only this object's destructor closes them.
StringTable::StringTable(StringTable&& other) noexcept
    : in_memory_(other.in_memory_),
      text_(std::move(other.text_)),
      index_(std::move(other.index_)),
      text_file_(other.text_file_),
      index_file_(other.index_file_),
      end_(other.end_),
      count_(other.count_),
      written_since_read_(other.written_since_read_) {
  other.text_file_ = nullptr;
  other.index_file_ = nullptr;
}

StringTable::~StringTable() {
  if (text_file_) std::fclose(text_file_);
  if (index_file_) std::fclose(index_file_);
}

Result<void> StringTable::spill() {
  text_file_ = std::tmpfile();
  index_file_ = std::tmpfile();
  if (!text_file_ || !index_file_) return table_fault();
  // Pairs go out as raw uint64_t values, two per string, so string i's pair sits at byte i*16 of
  // the index file, which is where at() reads it with pread.
  if (std::fwrite(text_.data(), 1, text_.size(), text_file_) != text_.size() ||
      std::fwrite(index_.data(), sizeof(std::uint64_t), index_.size(), index_file_) != index_.size()) {
    return table_fault();
  }
  std::string().swap(text_);
  std::vector<std::uint64_t>().swap(index_);
  // This forces a flush before the first read from the files.
  written_since_read_ = true;
  return {};
}

Result<void> StringTable::add(std::string_view text) {
  if (!text_file_) {
    // The pairs' bytes count as well as the text: with in_memory_ 100, 60 bytes of text and 2
    // strings (4 numbers) held, a 10-byte string needs 60+10+6*8 = 118 and spills.
    if (text_.size() + text.size() + (index_.size() + 2) * sizeof(std::uint64_t) <= in_memory_) {
      index_.push_back(end_);
      index_.push_back(text.size());
      text_.append(text);
      end_ += text.size();
      ++count_;
      return {};
    }
    if (Result<void> spilled = spill(); !spilled) return spilled;
  }
  const std::uint64_t place[2] = {end_, text.size()};
  if (std::fwrite(text.data(), 1, text.size(), text_file_) != text.size() ||
      std::fwrite(place, sizeof place, 1, index_file_) != 1) {
    return table_fault();
  }
  end_ += text.size();
  ++count_;
  written_since_read_ = true;
  return {};
}

Result<std::optional<std::string>> StringTable::at(std::size_t index) {
  if (index >= count_) return std::optional<std::string>();
  if (!text_file_) {
    return std::optional<std::string>(std::in_place, text_, index_[2 * index], index_[2 * index + 1]);
  }
  // stdio buffers the appends, so they must reach the files before pread, which reads the
  // descriptor directly and leaves the stream's position alone, so later appends still go to the
  // end.
  if (written_since_read_) {
    if (std::fflush(text_file_) != 0 || std::fflush(index_file_) != 0) return table_fault();
    written_since_read_ = false;
  }
  std::uint64_t place[2];
  if (::pread(fileno(index_file_), place, sizeof place, static_cast<off_t>(index * sizeof place)) != sizeof place) {
    return table_fault();
  }
  std::string text(place[1], '\0');
  if (place[1] > 0 && ::pread(fileno(text_file_), text.data(), text.size(), static_cast<off_t>(place[0])) !=
                          static_cast<ssize_t>(place[1])) {
    return table_fault();
  }
  return std::optional<std::string>(std::move(text));
}

}  // namespace karvel::sources
