#pragma once
// A table of strings looked up by index: held in memory up to a fixed
// size, and past it in unnamed temporary files. A workbook's shared
// strings may be as many as its cells, and a merge holds no more than a
// constant and one record.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"

namespace karvel::sources {

class StringTable {
 public:
  // `in_memory`: the bytes held before the table moves to files.
  explicit StringTable(std::size_t in_memory = std::size_t{8} << 20) : in_memory_(in_memory) {}
  StringTable(StringTable&& other) noexcept;
  StringTable& operator=(StringTable&&) = delete;
  ~StringTable();

  Result<void> add(std::string_view text);
  std::size_t size() const { return count_; }
  // The string at `index`; nullopt past the end.
  Result<std::optional<std::string>> at(std::size_t index);

 private:
  Result<void> spill();

  std::size_t in_memory_;
  std::string text_;                 // the strings one after another, while in memory
  std::vector<std::uint64_t> index_; // per string its start and length, while in memory
  std::FILE* text_file_ = nullptr;
  std::FILE* index_file_ = nullptr;
  std::uint64_t end_ = 0;
  std::size_t count_ = 0;
  bool written_since_read_ = false;
};

}  // namespace karvel::sources
