/*
 * Opens a merge source by the kind its name shows. Spreadsheets go through a ZIP archive and the
 * ODS or XLSX reader, databases are opened by name and query, and anything else is read as a CSV
 * file through CsvReader. Errors from the spreadsheet and database openers get the source's label
 * in front; a CSV file that cannot be opened has its own message.
 */
#include "sources/data_source.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "merge/csv_reader.h"
#include "sources/ods_source.h"
#include "sources/postgres_source.h"
#include "sources/sqlite_source.h"
#include "sources/xlsx_source.h"
#include "sources/zip_xml.h"

namespace karvel::sources {
namespace {

// A CSV file with its stream, which the reader reads from.
class CsvFileSource : public RecordSource {
 public:
  // in_ is declared before reader_, so the stream is built first and already exists when reader_
  // is given it.
  explicit CsvFileSource(std::unique_ptr<std::ifstream> in) : in_(std::move(in)), reader_(*in_) {}
  Result<std::optional<CsvRecord>> next() override { return reader_.next(); }

 private:
  std::unique_ptr<std::ifstream> in_;
  CsvReader reader_;
};

}  // namespace

std::string source_label(const SourceRequest& request) {
  return (source_kind(request.name) == SourceKind::csv ? "data file '" : "data source '") +
         shown_source_name(request.name) + "'";
}

Result<std::unique_ptr<RecordSource>> open_source(const SourceRequest& request) {
  // A request refused by check_request is returned as it stands, without the label.
  if (Result<void> checked = check_request(request); !checked) return checked.error();
  const auto labelled = [&request](Error error) {
    error.message = source_label(request) + " " + error.message;
    return error;
  };
  const SourceKind kind = source_kind(request.name);
  if (is_spreadsheet(kind)) {
    Result<std::unique_ptr<ZipArchive>> archive = ZipArchive::open_file(request.name);
    if (!archive) return labelled(archive.error());
    Result<std::unique_ptr<RecordSource>> opened = kind == SourceKind::ods ? open_ods(std::move(*archive), request.sheet)
                                                                             : open_xlsx(std::move(*archive), request.sheet);
    if (!opened) return labelled(opened.error());
    return opened;
  }
  if (kind == SourceKind::sqlite || kind == SourceKind::postgresql) {
    Result<std::unique_ptr<RecordSource>> opened = kind == SourceKind::sqlite ? open_sqlite(request.name, request.query)
                                                                              : open_postgresql(request.name, request.query);
    if (!opened) return labelled(opened.error());
    return opened;
  }
  // Cleared so a stale errno is not reported: a failing ifstream need not set it, and then "I/O
  // error" is shown instead.
  errno = 0;
  auto in = std::make_unique<std::ifstream>(request.name, std::ios::binary);
  if (!*in) {
    return Error{ErrorKind::cannot_open, "cannot read data file '" + request.name +
                                             "': " + (errno != 0 ? std::strerror(errno) : "I/O error")};
  }
  return std::unique_ptr<RecordSource>(std::make_unique<CsvFileSource>(std::move(in)));
}

}  // namespace karvel::sources
