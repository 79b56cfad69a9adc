/*
 * Sits in front of another source and keeps what it reads. During the first reading, each record
 * from the inner source is passed on and appended to a temporary file. restart reads the rest of
 * the source through, then rewinds that file, and later calls to next read the records back from
 * it. Each record is stored as two 64-bit numbers, its line and field count, followed by each
 * field's length and bytes. A fault that ended the first reading is kept and given again after the
 * replayed records.
 */
#include "sources/spooled_source.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace karvel::sources {
namespace {

Error spool_fault() {
  return Error{ErrorKind::write_failed, std::string("cannot keep the records in a temporary file: ") +
                                            std::strerror(errno)};
}

}  // namespace

SpooledSource::SpooledSource(std::unique_ptr<RecordSource> source) : source_(std::move(source)) {}

SpooledSource::~SpooledSource() {
  if (spool_) std::fclose(spool_);
}

Result<void> SpooledSource::keep(const CsvRecord& record) {
  // The file is created on the first record, so a source that gives none has no spool, and replay
  // then gives only the ending.
  if (!spool_ && !(spool_ = std::tmpfile())) return spool_fault();
  // Only the last unit is kept, so every replayed record takes that one unit.
  unit_ = record.unit;
  const std::uint64_t head[2] = {record.line, record.fields.size()};
  if (std::fwrite(head, sizeof head, 1, spool_) != 1) return spool_fault();
  for (const std::string& field : record.fields) {
    const std::uint64_t size = field.size();
    if (std::fwrite(&size, sizeof size, 1, spool_) != 1 ||
        std::fwrite(field.data(), 1, field.size(), spool_) != field.size()) {
      return spool_fault();
    }
  }
  return {};
}

Result<std::optional<CsvRecord>> SpooledSource::next() {
  if (replaying_) return replay();
  if (source_done_) {
    if (ending_) return *ending_;
    return std::optional<CsvRecord>();
  }
  Result<std::optional<CsvRecord>> record = source_->next();
  if (!record) {
    source_done_ = true;
    // The fault ends the first reading; it is given again once replay runs out of records.
    ending_ = record.error();
    return record;
  }
  if (!*record) {
    source_done_ = true;
    return record;
  }
  if (Result<void> kept = keep(**record); !kept) return kept.error();
  return record;
}

Result<void> SpooledSource::restart() {
  while (!source_done_) {
    Result<std::optional<CsvRecord>> record = next();
    // A fault that ended the source is not a restart fault, since it is replayed at the end; only
    // a failure to keep a record stops the restart.
    if (!record && !source_done_) return record.error();
  }
  replaying_ = true;
  // The flush catches any write fault still in the buffer before the file is rewound for reading.
  if (spool_ && (std::fflush(spool_) != 0 || std::fseek(spool_, 0, SEEK_SET) != 0)) return spool_fault();
  return {};
}

Result<std::optional<CsvRecord>> SpooledSource::replay() {
  std::uint64_t head[2];
  // A clean end of file means every kept record has been given, so the first reading's fault, if
  // any, comes next.
  if (!spool_ || std::fread(head, sizeof head, 1, spool_) != 1) {
    if (spool_ && std::ferror(spool_)) return Error{ErrorKind::read_failed, "cannot read back its records"};
    if (ending_) return *ending_;
    return std::optional<CsvRecord>();
  }
  CsvRecord record;
  record.line = head[0];
  record.unit = unit_;
  record.fields.resize(head[1]);
  for (std::string& field : record.fields) {
    std::uint64_t size = 0;
    if (std::fread(&size, sizeof size, 1, spool_) != 1) return Error{ErrorKind::read_failed, "cannot read back its records"};
    field.resize(size);
    if (size > 0 && std::fread(field.data(), 1, size, spool_) != size) {
      return Error{ErrorKind::read_failed, "cannot read back its records"};
    }
  }
  return std::optional<CsvRecord>(std::move(record));
}

}  // namespace karvel::sources
