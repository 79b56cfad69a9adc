/*
 * Opens a workbook in passes before any row is read. The workbook part picks the sheet and the
 * 1904 flag, and the relationships part gives the sheet, shared strings and styles parts. The
 * styles part says per cell style whether it shows a date, and the shared strings are copied into
 * a StringTable. XlsxSource then streams the sheet part, gathering each row's cells in a SheetRow
 * and turning each cell into the text the sheet shows; blank rows are skipped and the first
 * record's width is kept for the rest.
 */
#include "sources/xlsx_source.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "merge/data_fault.h"
#include "sources/cell_text.h"
#include "sources/sheet_row.h"
#include "sources/string_table.h"
#include "sources/xml_text.h"

namespace karvel::sources {
namespace {

constexpr const char* relationships_transitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* relationships_strict = "http://purl.oclc.org/ooxml/officeDocument/relationships";
// Bounds the cellXfs entries read, so a styles part cannot grow the date table without end.
constexpr std::size_t most_styles = 1 << 20;

struct Workbook {
  bool date1904 = false;
  std::string sheet_id;       // the relationship of the chosen sheet
  std::string sheet_part;     // its part
  std::string strings_part;   // the shared strings' part, if any
  std::string styles_part;    // the styles' part, if any
};

bool truthy(const std::optional<std::string>& value) { return value && (*value == "1" || *value == "true"); }

// A relationship's target as a part name: relative to xl/, or from the root.
std::string part_name(const std::string& target) {
  if (!target.empty() && target.front() == '/') return target.substr(1);
  std::string name = "xl/" + target;
  // Each "/../" drops the segment before it. "worksheets/../sheet1.xml" becomes
  // "xl/worksheets/../sheet1.xml": up is 13, the slash before it is at 2, and the 14 bytes from 3
  // go, giving "xl/sheet1.xml". In "xl/../x.xml" no slash precedes the "/../", so everything up to
  // its end goes, giving "x.xml".
  for (std::size_t up; (up = name.find("/../")) != std::string::npos;) {
    const std::size_t start = name.rfind('/', up == 0 ? 0 : up - 1);
    name.erase(start == std::string::npos ? 0 : start + 1, up + 4 - (start == std::string::npos ? 0 : start + 1));
  }
  return name;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

Result<Workbook> read_workbook(ZipArchive& archive, const std::string& wanted) {
  Result<std::unique_ptr<XmlEntry>> opened = XmlEntry::open(archive, "xl/workbook.xml");
  if (!opened) return opened.error();
  XmlEntry& xml = **opened;
  Workbook book;
  std::string names;  // the sheets' names, for a fault
  std::size_t sheets = 0;
  Result<bool> more = xml.read();
  // Only the first sheet whose name matches, or the first sheet when wanted is empty, is taken.
  // The loop runs on to count every sheet and list up to 20 names for the fault.
  for (; more && *more; more = xml.read()) {
    if (xml.type() != static_cast<int>(XmlNode::element)) continue;
    if (xml.local_name() == "workbookPr") book.date1904 = truthy(xml.attribute("date1904"));
    if (xml.local_name() != "sheet") continue;
    const std::string name = xml.attribute("name").value_or("");
    if (++sheets <= 20) names += (names.empty() ? "'" : ", '") + name + "'";
    if (!book.sheet_id.empty()) continue;
    if (wanted.empty() || wanted == name) {
      // The relationship id is looked for in the transitional namespace first, then the strict
      // one.
      std::optional<std::string> id = xml.attribute("id", relationships_transitional);
      if (!id) id = xml.attribute("id", relationships_strict);
      if (!id) return Error{ErrorKind::malformed, "names sheet '" + name + "' without its part"};
      book.sheet_id = *id;
    }
  }
  // A read fault ends the loop with more holding the error. It is checked before the no-sheet
  // case, so a damaged part is not reported as a missing sheet.
  if (!more) return more.error();
  if (book.sheet_id.empty()) {
    if (sheets == 0) return Error{ErrorKind::malformed, "holds no sheet"};
    return Error{ErrorKind::bad_value, "has no sheet '" + wanted + "' (its sheets: " + names + ")"};
  }
  return book;
}

Result<void> read_relationships(ZipArchive& archive, Workbook& book) {
  Result<std::unique_ptr<XmlEntry>> opened = XmlEntry::open(archive, "xl/_rels/workbook.xml.rels");
  if (!opened) return opened.error();
  XmlEntry& xml = **opened;
  Result<bool> more = xml.read();
  for (; more && *more; more = xml.read()) {
    if (xml.type() != static_cast<int>(XmlNode::element) || xml.local_name() != "Relationship") continue;
    const std::string target = xml.attribute("Target").value_or("");
    const std::string type = xml.attribute("Type").value_or("");
    // Each relationship is tested against all three, so a later sharedStrings or styles
    // relationship replaces an earlier one.
    if (xml.attribute("Id").value_or("") == book.sheet_id) book.sheet_part = part_name(target);
    if (ends_with(type, "/sharedStrings")) book.strings_part = part_name(target);
    if (ends_with(type, "/styles")) book.styles_part = part_name(target);
  }
  if (!more) return more.error();
  if (book.sheet_part.empty()) return Error{ErrorKind::malformed, "does not say where its sheet's part is"};
  return {};
}

// Whether a number format shows a date: the built-in ones, or a format
// code with a day or year in it outside quotes and brackets.
bool is_date_format(int id, const std::string& code) {
  // These numFmtId ranges count as dates whatever the code says.
  if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47)) return true;
  bool quoted = false;
  bool bracket = false;
  // Quotes hide brackets as well. In "[Red]0.00" the d sits in brackets and is ignored, while
  // "d-mmm" is a date. Only d and y count, so a code such as "hh:mm" is not a date.
  for (char c : code) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && c == '[') bracket = true;
    else if (!quoted && c == ']') bracket = false;
    else if (!quoted && !bracket && (c == 'd' || c == 'D' || c == 'y' || c == 'Y')) return true;
  }
  return false;
}

// The whole text must parse as an int; "12a", an empty string, a value beyond int or no attribute
// give otherwise.
int whole(const std::optional<std::string>& text, int otherwise = -1) {
  if (!text) return otherwise;
  int value = otherwise;
  const auto read = std::from_chars(text->data(), text->data() + text->size(), value);
  return read.ec == std::errc() && read.ptr == text->data() + text->size() ? value : otherwise;
}

// Per cell style, whether it shows a date.
Result<std::vector<bool>> read_styles(ZipArchive& archive, const std::string& part) {
  // With no styles part the table is empty, so every style falls past its end and no cell is read
  // as a date.
  std::vector<bool> dates;
  if (part.empty() || !archive.has(part)) return dates;
  Result<std::unique_ptr<XmlEntry>> opened = XmlEntry::open(archive, part);
  if (!opened) return opened.error();
  XmlEntry& xml = **opened;
  std::vector<std::pair<int, std::string>> formats;  // the workbook's own number formats
  bool in_cell_styles = false;
  Result<bool> more = xml.read();
  for (; more && *more; more = xml.read()) {
    const auto type = static_cast<XmlNode>(xml.type());
    // xf elements also appear outside cellXfs. Only those between cellXfs's start and end are cell
    // styles, in the order that cells' s attributes index them.
    if (type == XmlNode::end_element && xml.local_name() == "cellXfs") in_cell_styles = false;
    if (type != XmlNode::element) continue;
    if (xml.local_name() == "numFmt" && formats.size() < 4096) {
      formats.emplace_back(whole(xml.attribute("numFmtId")), xml.attribute("formatCode").value_or(""));
    } else if (xml.local_name() == "cellXfs") {
      in_cell_styles = !xml.empty_element();
    } else if (in_cell_styles && xml.local_name() == "xf") {
      if (dates.size() >= most_styles) return Error{ErrorKind::too_large, "has more cell styles than a workbook holds"};
      const int id = whole(xml.attribute("numFmtId"), 0);
      std::string code;
      // If several numFmt share an id, the last one wins; an id with no code here is left to the
      // built-in ranges.
      for (const auto& [known, text] : formats) {
        if (known == id) code = text;
      }
      dates.push_back(is_date_format(id, code));
    }
  }
  if (!more) return more.error();
  return dates;
}

InnerElement without_phonetics(XmlEntry& xml) {
  // Phonetic runs are skipped whole, so their text does not join the string.
  return xml.local_name() == "rPh" ? InnerElement{InnerElement::leave_out, {}} : InnerElement{};
}

Result<StringTable> read_strings(ZipArchive& archive, const std::string& part) {
  StringTable table;
  if (part.empty() || !archive.has(part)) return table;
  Result<std::unique_ptr<XmlEntry>> opened = XmlEntry::open(archive, part);
  if (!opened) return opened.error();
  XmlEntry& xml = **opened;
  Result<bool> more = xml.read();
  // Each si becomes the next table entry, so a cell's shared-string index is the position of its
  // si in this part.
  for (; more && *more; more = xml.read()) {
    if (xml.type() != static_cast<int>(XmlNode::element) || xml.local_name() != "si") continue;
    Result<std::string> text = element_text(xml, without_phonetics);
    if (!text) return text.error();
    if (Result<void> added = table.add(*text); !added) return added.error();
  }
  if (!more) return more.error();
  return table;
}

// "BC12": the 0-based column; nullopt for a malformed reference.
std::optional<std::size_t> reference_column(const std::string& reference) {
  // Letters are read as a base-26 number counted from 1: "BC12" gives 2*26+3 = 55, returned as 54.
  // Only capitals count, and what follows must be digits or nothing. Checking against most_columns
  // at each letter keeps the value from overflowing.
  std::size_t column = 0;
  std::size_t i = 0;
  for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
    column = column * 26 + static_cast<std::size_t>(reference[i] - 'A' + 1);
    if (column > most_columns) return std::nullopt;
  }
  if (i == 0) return std::nullopt;
  for (std::size_t j = i; j < reference.size(); ++j) {
    if (reference[j] < '0' || reference[j] > '9') return std::nullopt;
  }
  return column - 1;
}

class XlsxSource : public RecordSource {
 public:
  XlsxSource(std::unique_ptr<ZipArchive> archive, std::unique_ptr<XmlEntry> sheet, Workbook book,
             std::vector<bool> dates, StringTable strings)
      : archive_(std::move(archive)),
        sheet_(std::move(sheet)),
        book_(std::move(book)),
        dates_(std::move(dates)),
        strings_(std::move(strings)) {}

  Result<std::optional<CsvRecord>> next() override {
    // The first fault is kept and returned by every later call, since the sheet reader has by then
    // stopped partway through the part.
    if (fault_) return *fault_;
    Result<std::optional<CsvRecord>> record = read_row();
    if (!record) fault_ = record.error();
    return record;
  }

 private:
  Error cell_fault(std::size_t column, const std::string& message) const {
    return column_fault(row_, column + 1, "", message, "row");
  }

  // A cell's text as the sheet shows it.
  Result<std::string> cell_value(std::size_t column, const std::string& type, int style, std::string value,
                                 bool has_value) {
    // A cell with no v or is element gives an empty string, whatever its type.
    if (!has_value) return std::string();
    if (type == "s") {
      // whole gives -1 for a non-number, which takes the same fault path as an index past the
      // table's end.
      const int index = whole(value);
      Result<std::optional<std::string>> text = index < 0 ? std::optional<std::string>() : strings_.at(index);
      if (!text) return text.error();
      if (!*text) return cell_fault(column, "names shared string " + value + ", which the workbook does not hold");
      return std::move(**text);
    }
    if (type == "str" || type == "inlineStr" || type == "e") return value;
    if (type == "b") return std::string(value == "1" || value == "true" ? "TRUE" : "FALSE");
    if (type == "d") {
      // Keeps at most "YYYY-MM-DDTHH:MM:SS", dropping any fraction or zone, and a midnight time is
      // cut to the date alone.
      if (value.size() > 19) value.resize(19);
      if (ends_with(value, "T00:00:00")) value.resize(10);
      return value;
    }
    // A style index outside the styles table counts as not a date.
    const bool date = style >= 0 && static_cast<std::size_t>(style) < dates_.size() && dates_[style];
    if (date) {
      double serial = 0;
      const auto read = std::from_chars(value.data(), value.data() + value.size(), serial);
      std::optional<std::string> text;
      if (read.ec == std::errc() && read.ptr == value.data() + value.size()) {
        text = serial_date_text(serial, book_.date1904);
      }
      if (!text) return cell_fault(column, "not a date '" + value + "'");
      return *text;
    }
    std::optional<std::string> text = number_text(value);
    if (!text) return cell_fault(column, "not a number '" + value + "'");
    return *text;
  }

  // The cell the reader stands on, placed in the row.
  Result<void> read_cell() {
    XmlEntry& xml = *sheet_;
    // Without an r attribute the cell takes row_cells_.next_column(); with one, the reference
    // decides.
    std::size_t column = row_cells_.next_column();
    if (std::optional<std::string> reference = xml.attribute("r")) {
      std::optional<std::size_t> at = reference_column(*reference);
      if (!at) return cell_fault(column, "a cell reference that names no column '" + *reference + "'");
      column = *at;
    }
    const std::string type = xml.attribute("t").value_or("n");
    // A cell without s uses style 0, and one without t is a number.
    const int style = whole(xml.attribute("s"), 0);
    std::string value;
    bool has_value = false;
    if (!xml.empty_element()) {
      // Reads the cell's children until the end element at the cell's own depth. The last v or is
      // found gives the value. element_text leaves the reader on that child's end, so the loop
      // goes on past it.
      const int depth = xml.depth();
      Result<bool> more = xml.read();
      for (; more && *more; more = xml.read()) {
        const auto node = static_cast<XmlNode>(xml.type());
        if (node == XmlNode::end_element && xml.depth() == depth) break;
        if (node != XmlNode::element) continue;
        if (xml.local_name() == "v" || xml.local_name() == "is") {
          Result<std::string> text = element_text(xml, without_phonetics);
          if (!text) return text.error();
          value = std::move(*text);
          has_value = true;
        }
      }
      if (!more) return more.error();
      // A part that ends before the cell closes is malformed rather than an empty cell.
      if (!*more) return Error{ErrorKind::malformed, "part " + xml.name() + " ends inside a cell"};
    }
    Result<std::string> text = cell_value(column, type, style, std::move(value), has_value);
    if (!text) return text.error();
    if (Result<void> placed = row_cells_.place(column, std::move(*text)); !placed) {
      return cell_fault(column, placed.error().message);
    }
    return {};
  }

  Result<std::optional<CsvRecord>> read_row() {
    XmlEntry& xml = *sheet_;
    Result<bool> more = xml.read();
    for (; more && *more; more = xml.read()) {
      const auto node = static_cast<XmlNode>(xml.type());
      if (node == XmlNode::element && xml.local_name() == "row") {
        // Without a usable r, the row is taken as the one after the last. Rows must strictly rise,
        // so a repeated or lower number, or one above most_rows, is a fault.
        const int number = whole(xml.attribute("r"));
        const std::size_t row = number > 0 ? static_cast<std::size_t>(number) : row_ + 1;
        if (row <= row_ || row > most_rows) {
          return line_fault(row_ + 1, "rows out of order", ErrorKind::malformed, "row");
        }
        row_ = row;
        row_cells_.clear();
        // An empty <row/> is not continued here; it falls straight through to the row's end
        // handling.
        in_row_ = !xml.empty_element();
        if (in_row_) continue;
      } else if (node == XmlNode::element && in_row_ && xml.local_name() == "c") {
        if (Result<void> cell = read_cell(); !cell) return cell.error();
        continue;
      } else if (!(node == XmlNode::end_element && in_row_ && xml.local_name() == "row")) {
        continue;
      }
      in_row_ = false;
      // Rows whose cells are all blank give no record, and reading goes on to the next row.
      if (row_cells_.blank()) continue;
      CsvRecord record = row_cells_.take(row_, width_);
      // The first record returned fixes width_, which is then passed to take for every later row.
      if (width_ == 0) width_ = record.fields.size();
      return std::optional<CsvRecord>(std::move(record));
    }
    if (!more) return more.error();
    return std::optional<CsvRecord>();
  }

  // Declared before sheet_, so it is destroyed after it: the sheet's entry reads from this
  // archive.
  std::unique_ptr<ZipArchive> archive_;
  std::unique_ptr<XmlEntry> sheet_;
  Workbook book_;
  std::vector<bool> dates_;
  StringTable strings_;
  SheetRow row_cells_;
  std::size_t row_ = 0;    // the row being read
  std::size_t width_ = 0;  // the header's
  bool in_row_ = false;
  std::optional<Error> fault_;
};

}  // namespace

Result<std::unique_ptr<RecordSource>> open_xlsx(std::unique_ptr<ZipArchive> archive, const std::string& sheet) {
  // The order matters. The relationships need the sheet id from the workbook, and the styles and
  // strings need the parts the relationships name. The strings are read whole before the sheet
  // part is opened for streaming.
  Result<Workbook> book = read_workbook(*archive, sheet);
  if (!book) return book.error();
  if (Result<void> related = read_relationships(*archive, *book); !related) return related.error();
  Result<std::vector<bool>> dates = read_styles(*archive, book->styles_part);
  if (!dates) return dates.error();
  Result<StringTable> strings = read_strings(*archive, book->strings_part);
  if (!strings) return strings.error();
  Result<std::unique_ptr<XmlEntry>> part = XmlEntry::open(*archive, book->sheet_part);
  if (!part) return part.error();
  return std::unique_ptr<RecordSource>(new XlsxSource(std::move(archive), std::move(*part), std::move(*book),
                                                      std::move(*dates), std::move(*strings)));
}

}  // namespace karvel::sources
