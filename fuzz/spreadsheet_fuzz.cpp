// Fuzz target: hostile spreadsheets through the sheet readers (sources/)
// and the header mapping. The first byte chooses the form of the rest:
//   'z' or 'Z'  the bytes of a zipped .xlsx ('z') or .ods ('Z') as they are;
//   'x'         the XML parts of a workbook, separated by NUL bytes: the
//               workbook, its relationships, styles, shared strings, sheet;
//   'o'         the content part of an OpenDocument spreadsheet.
// Parts are stored in a zip made here, so the mutations reach the XML
// rather than dying in the inflater. Any fault must come out as an error
// value; nothing may be thrown, crash or read out of bounds. The work per
// input is bounded: a few dozen records are read, whatever the sheet says.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merge/data_header.h"
#include "sources/ods_source.h"
#include "sources/sheet_row.h"
#include "sources/xlsx_source.h"
#include "sources/zip_xml.h"

namespace {

constexpr int most_records = 64;

// The parts stored (not deflated) in a zip, as its bytes.
std::string stored_zip(const std::vector<std::pair<std::string, std::string_view>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) std::abort();
  for (const auto& [name, bytes] : parts) {
    zip_source_t* part = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = zip_file_add(archive, name.c_str(), part, 0);
    if (index < 0) std::abort();
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) std::abort();
  std::string bytes;
  if (zip_source_open(buffer) == 0) {
    char chunk[4096];
    zip_int64_t got;
    while ((got = zip_source_read(buffer, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(got));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  return bytes;
}

std::vector<std::string_view> split(std::string_view bytes, std::size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t end = bytes.find('\0');
    if (end == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
  }
  parts.push_back(bytes);
  parts.resize(count);
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string archive_bytes;
  bool ods = false;
  switch (data[0]) {
    case 'z':
    case 'Z':
      archive_bytes.assign(rest);
      ods = data[0] == 'Z';
      break;
    case 'x': {
      const std::vector<std::string_view> parts = split(rest, 5);
      archive_bytes = stored_zip({{"xl/workbook.xml", parts[0]},
                                  {"xl/_rels/workbook.xml.rels", parts[1]},
                                  {"xl/styles.xml", parts[2]},
                                  {"xl/sharedStrings.xml", parts[3]},
                                  {"xl/worksheets/sheet1.xml", parts[4]}});
      break;
    }
    case 'o':
      archive_bytes = stored_zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", rest}});
      ods = true;
      break;
    default:
      return 0;
  }
  auto archive = karvel::sources::ZipArchive::open_bytes(archive_bytes);
  if (!archive) return 0;
  auto source = ods ? karvel::sources::open_ods(std::move(*archive), "")
                    : karvel::sources::open_xlsx(std::move(*archive), "");
  if (!source) return 0;
  std::optional<karvel::DataHeader> header;
  for (int read = 0; read < most_records; ++read) {
    karvel::Result<std::optional<karvel::CsvRecord>> record = (*source)->next();
    if (!record || !*record) return 0;
    if ((*record)->fields.size() > karvel::sources::most_columns) std::abort();  // the readers' own bound
    if (!header) {
      karvel::Result<karvel::DataHeader> read_header = karvel::DataHeader::read(**record);
      if (!read_header) return 0;
      header.emplace(std::move(*read_header));
    } else {
      (void)header->check(**record);
    }
  }
  return 0;
}
