#include "window/merge_session.h"

#include <algorithm>
#include <sstream>

#include "merge/data_error.h"

namespace karvel {
namespace {

std::vector<CsvRecord> readAll(const std::string& bytes) {
  std::istringstream in(bytes);
  CsvReader reader(in);
  std::vector<CsvRecord> records;
  CsvRecord record;
  while (reader.next(record)) records.push_back(record);
  if (records.empty()) throw DataError(1, "no header line naming the fields");
  if (records.size() == 1) throw DataError(records.front().line, "no record below the header");
  return records;
}

CsvRecord takeHeader(std::vector<CsvRecord>& records) {
  CsvRecord header = std::move(records.front());
  records.erase(records.begin());
  return header;
}

}  // namespace

MergeSession::MergeSession(const std::string& bytes) : records_(readAll(bytes)), header_(takeHeader(records_)) {
  for (const CsvRecord& record : records_) header_.check(record);
}

void MergeSession::moveTo(std::size_t number) { current_ = std::clamp<std::size_t>(number, 1, records_.size()); }

void MergeSession::typeCurrent(Form& form) const { header_.type_into(form, records_[current_ - 1]); }

}  // namespace karvel
