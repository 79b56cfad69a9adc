#pragma once
// A source read twice, the same both times: the first reading passes every
// record through and writes it to an unnamed temporary file, the second
// (after restart) reads that file back. A merge checks the whole source
// before it prints its first record; a database read once this way gives
// the merge exactly the rows it checked, and a server that goes away after
// the check cannot cut the print short. One record is held at a time.

#include <cstdio>
#include <memory>
#include <optional>

#include "error/result.h"
#include "merge/record_source.h"

namespace karvel::sources {

class SpooledSource : public RecordSource {
 public:
  explicit SpooledSource(std::unique_ptr<RecordSource> source);
  ~SpooledSource() override;

  Result<std::optional<CsvRecord>> next() override;

  // Back to the first record. The rest of a first reading is read through
  // (and kept) first, so the second gives the whole source.
  Result<void> restart();

 private:
  Result<void> keep(const CsvRecord& record);
  Result<std::optional<CsvRecord>> replay();

  std::unique_ptr<RecordSource> source_;
  std::FILE* spool_ = nullptr;
  bool replaying_ = false;
  bool source_done_ = false;
  std::optional<Error> ending_;  // the fault the first reading ended with, if any
  std::string_view unit_ = "line";
};

}  // namespace karvel::sources
