// Spreadsheets as merge sources, both formats from the same sheets: the
// values as the sheet shows them, the sheet chosen by name, a long sheet
// read as it streams by, and the faults a damaged or unknown sheet gives.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "office_files.h"
#include "sources/data_source.h"

namespace karvel::test {
namespace {

using sources::open_source;
using Rows = std::vector<std::vector<std::string>>;

class ScratchFolder {
 public:
  // mkdtemp replaces the XXXXXX with a unique name and creates the folder; the destructor then
  // removes the folder with everything in it.
  ScratchFolder() {
    char folder[] = "/tmp/karvel-sources-XXXXXX";
    path_ = ::mkdtemp(folder);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Every record of the source, header first; or the fault's message.
Rows read_source(const sources::SourceRequest& request, std::string* fault = nullptr) {
  Rows rows;
  Result<std::unique_ptr<RecordSource>> source = open_source(request);
  // A source that cannot be opened yields no rows, only the fault.
  if (!source) {
    if (fault) *fault = source.error().message;
    return rows;
  }
  // next gives an error, an empty optional at the end of the data, or a record.
  for (;;) {
    Result<std::optional<CsvRecord>> record = (*source)->next();
    // The rows read before the fault are kept and returned along with it.
    if (!record) {
      if (fault) *fault = record.error().message;
      break;
    }
    if (!*record) break;
    rows.push_back((*record)->fields);
  }
  return rows;
}

// The first sheet: text with a comma, quotes, two spaces and a line
// break; whole and decimal numbers; dates with and without a time; a
// formula's cached value; empty cells inside and at the end of a row; a
// blank row between records; TRUE.
const std::vector<Sheet> workbook = {
    {"Tickets",
     {{text_cell("msg[0]"), text_cell("msg[1]"), text_cell("msg[2]"), text_cell("msg[3]"), text_cell("copies")},
      {text_cell("Smith, \"Jo\""), number_cell(12), number_cell(0.1), date_cell("2024-03-05", 45356),
       number_cell(2)},
      {},
      {text_cell("a  b\nc"), formula_cell("10*10000", 100000), {}, date_cell("2024-03-05T14:30:00", 45356.604166666664),
       number_cell(1)},
      {text_cell("Zo\xC3\xAB"), number_cell(-7), {SheetCell::boolean, {}, 1}, date_cell("1999-01-01", 36161),
       number_cell(3), {}}}},
    {"Second", {{text_cell("msg[5]")}, {text_cell("other")}}},
};

// The expected rendering of the first sheet. The blank row is dropped, and 12 prints as "12". The
// formula shows its cached 100000, and the empty inner cell shows as "". The boolean shows as
// TRUE, and the trailing empty cell of the last row adds no field. Only the first sheet is read
// when no sheet is named.
const Rows shown = {
    {"msg[0]", "msg[1]", "msg[2]", "msg[3]", "copies"},
    {"Smith, \"Jo\"", "12", "0.1", "2024-03-05", "2"},
    {"a  b\nc", "100000", "", "2024-03-05T14:30:00", "1"},
    {"Zo\xC3\xAB", "-7", "TRUE", "1999-01-01", "3"},
};

class SpreadsheetSource : public ::testing::TestWithParam<std::string> {
 protected:
  // Names the file book.xlsx or book.ods after the parameter, because open_source chooses the
  // reader by the extension.
  std::string write(const std::vector<Sheet>& sheets) {
    const std::string path = folder_.file("book." + GetParam());
    if (GetParam() == "xlsx") {
      write_xlsx(path, sheets);
    } else {
      write_ods(path, sheets);
    }
    return path;
  }
  ScratchFolder folder_;
};

TEST_P(SpreadsheetSource, ValuesAsTheSheetShowsThem) {
  const std::string path = write(workbook);
  std::string fault;
  EXPECT_EQ(read_source({path, "", ""}, &fault), shown);
  EXPECT_EQ(fault, "");
}

TEST_P(SpreadsheetSource, RowsAreCountedAsTheSheetCountsThem) {
  const std::string path = write(workbook);
  Result<std::unique_ptr<RecordSource>> source = open_source({path, "", ""});
  ASSERT_TRUE(source) << source.error().message;
  std::vector<std::size_t> rows;
  // Stops on an error as well as at the end, since the loop condition tests record before *record.
  for (Result<std::optional<CsvRecord>> record = (*source)->next(); record && *record; record = (*source)->next()) {
    rows.push_back((*record)->line);
    EXPECT_EQ((*record)->unit, "row");
  }
  // The blank third row is skipped, as a blank line of a CSV file is.
  EXPECT_EQ(rows, (std::vector<std::size_t>{1, 2, 4, 5}));
}

TEST_P(SpreadsheetSource, SheetChosenByName) {
  const std::string path = write(workbook);
  // The request's fields are the source name, the sheet and the query, in that order.
  EXPECT_EQ(read_source({path, "Second", ""}), (Rows{{"msg[5]"}, {"other"}}));
  std::string fault;
  EXPECT_TRUE(read_source({path, "Third", ""}, &fault).empty());
  // The fault lists the workbook's sheets in their order in the book.
  EXPECT_EQ(fault, "data source '" + path + "' has no sheet 'Third' (its sheets: 'Tickets', 'Second')");
}

TEST_P(SpreadsheetSource, LongSheetStreamsThrough) {
  constexpr std::size_t count = 100000;
  // Row 1 is the header; data row i holds i/4, so the last holds 100000/4 = 25000, which must
  // print without a decimal part.
  Sheet sheet{"Long", {{text_cell("msg[0]"), text_cell("msg[1]")}}};
  sheet.rows.reserve(count + 1);
  for (std::size_t i = 1; i <= count; ++i) {
    sheet.rows.push_back({text_cell("ticket " + std::to_string(i)), number_cell(static_cast<double>(i) / 4)});
  }
  const std::string path = write({sheet});
  Result<std::unique_ptr<RecordSource>> source = open_source({path, "", ""});
  ASSERT_TRUE(source) << source.error().message;
  std::size_t records = 0;
  CsvRecord last;
  for (;;) {
    Result<std::optional<CsvRecord>> record = (*source)->next();
    ASSERT_TRUE(record) << record.error().message;
    if (!*record) break;
    ++records;
    // Only the last record is kept, so memory stays flat however long the sheet is.
    last = std::move(**record);
  }
  EXPECT_EQ(records, count + 1);
  EXPECT_EQ(last.fields, (std::vector<std::string>{"ticket 100000", "25000"}));
  // The header is row 1, so the last data row is row count+1 = 100001.
  EXPECT_EQ(last.line, count + 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetSource, ::testing::Values("xlsx", "ods"));

TEST(SpreadsheetFaults, NamedBySourceAndPart) {
  ScratchFolder folder;
  const std::string not_zip = folder.file("plain.xlsx");
  {
    std::FILE* file = std::fopen(not_zip.c_str(), "w");
    std::fputs("msg[0]\nnot a workbook\n", file);
    std::fclose(file);
  }
  std::string fault;
  // fault is reused across the reads; each failing read overwrites it.
  read_source({not_zip, "", ""}, &fault);
  EXPECT_EQ(fault.rfind("data source '" + not_zip + "' is not a readable zip archive", 0), 0u) << fault;
  read_source({folder.file("missing.ods"), "", ""}, &fault);
  EXPECT_EQ(fault, "data source '" + folder.file("missing.ods") + "' cannot be read");
  // A workbook without the ODS content part.
  const std::string xlsx = folder.file("book.xlsx");
  write_xlsx(xlsx, workbook);
  // The XLSX copied under an .ods name is a valid zip archive but lacks the part the ODS reader
  // needs.
  std::filesystem::copy_file(xlsx, folder.file("book.ods"));
  read_source({folder.file("book.ods"), "", ""}, &fault);
  EXPECT_EQ(fault.rfind("data source '" + folder.file("book.ods") + "' has no part content.xml", 0), 0u) << fault;
}

TEST(SourceRequests, OptionsTheSourceDoesNotTake) {
  const struct {
    sources::SourceRequest request;
    const char* fault;
  } cases[] = {
      {{"a.csv", "Sheet1", ""}, "--sheet names a sheet of a spreadsheet (.ods, .xlsx), and 'a.csv' is none"},
      {{"a.ods", "", "SELECT 1"}, "--query is run on a database (.sqlite, .db, postgresql://), and 'a.ods' is none"},
      {{"a.db", "", ""}, "'a.db' is a database: give the rows to merge with --query"},
      {{"postgresql://127.0.0.1/x", "", ""}, "'postgresql://127.0.0.1/x' is a database: give the rows to merge with --query"},
  };
  for (const auto& c : cases) {
    // Checked without opening anything, so none of these files need to exist.
    Result<void> checked = sources::check_request(c.request);
    ASSERT_FALSE(checked) << c.request.name;
    EXPECT_EQ(checked.error().message, c.fault);
  }
  EXPECT_EQ(sources::source_kind("BOOK.XLSX"), sources::SourceKind::xlsx);
  EXPECT_EQ(sources::source_kind("data.sqlite3"), sources::SourceKind::sqlite);
  EXPECT_EQ(sources::source_kind("postgres://h/db"), sources::SourceKind::postgresql);
  EXPECT_EQ(sources::source_kind("/dev/stdin"), sources::SourceKind::csv);
}

}  // namespace
}  // namespace karvel::test
