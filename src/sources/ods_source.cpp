/*
 * Reads one table of an OpenDocument spreadsheet as merge records, streaming content.xml. open_ods
 * scans for the table with the requested name (or the first one) and hands the reader, positioned
 * on it, to OdsSource. Each next call then reads on to the end of one non-blank row and turns its
 * cells into text through SheetRow. Repeated rows are handed out again from a kept copy, blank
 * rows are passed over but still counted in line numbers, and the table's end ends the source.
 */
#include "sources/ods_source.h"

#include <charconv>
#include <optional>

#include "merge/data_fault.h"
#include "sources/cell_text.h"
#include "sources/sheet_row.h"
#include "sources/xml_text.h"

namespace karvel::sources {
namespace {

constexpr const char* table_ns = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr const char* office_ns = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr const char* text_ns = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// Caps a text:s run, so a huge c attribute cannot build an enormous string.
constexpr std::size_t most_spaces = 1 << 16;

std::size_t count_of(const std::optional<std::string>& text, std::size_t limit) {
  // A missing, unreadable or zero count means one, and any count is capped at limit: "3" gives 3,
  // "0" gives 1, and with most_spaces a count of 100000 gives 65536.
  if (!text) return 1;
  std::size_t value = 1;
  const auto read = std::from_chars(text->data(), text->data() + text->size(), value);
  if (read.ec != std::errc() || value == 0) return 1;
  return std::min(value, limit);
}

// The spaces, tabs and line breaks of a paragraph as text; notes and
// annotations are no part of the value.
InnerElement paragraph_inner(XmlEntry& xml) {
  if (xml.in(text_ns)) {
    const std::string_view name = xml.local_name();
    // text:s stands for c spaces, one when c is absent.
    if (name == "s") return {InnerElement::replace, std::string(count_of(xml.attribute("c", text_ns), most_spaces), ' ')};
    if (name == "tab") return {InnerElement::replace, "\t"};
    if (name == "line-break") return {InnerElement::replace, "\n"};
    if (name == "note" || name == "ruby-text") return {InnerElement::leave_out, {}};
  }
  return {};
}

// "PT14H30M00S" as "14:30:00".
std::optional<std::string> duration_text(const std::string& value) {
  unsigned hours = 0, minutes = 0;
  double seconds = 0;
  // All three fields are required, in the order hours, minutes, seconds, each a number followed by
  // its letter; anything else gives nullopt.
  if (value.size() < 3 || value.compare(0, 2, "PT") != 0) return std::nullopt;
  const char* at = value.data() + 2;
  const char* end = value.data() + value.size();
  auto field = [&](auto& number, char unit) {
    const auto read = std::from_chars(at, end, number);
    if (read.ec != std::errc() || read.ptr == end || *read.ptr != unit) return false;
    at = read.ptr + 1;
    return true;
  };
  if (!field(hours, 'H') || !field(minutes, 'M') || !field(seconds, 'S') || at != end) return std::nullopt;
  // Seconds are rounded and carries run up to the hours: "PT1H59M59.6S" rounds to 60 seconds and
  // gives "02:00:00".
  const auto whole_seconds = static_cast<unsigned>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", hours + (minutes + whole_seconds / 60) / 60,
                (minutes + whole_seconds / 60) % 60, whole_seconds % 60);
  return std::string(text);
}

class OdsSource : public RecordSource {
 public:
  OdsSource(std::unique_ptr<ZipArchive> archive, std::unique_ptr<XmlEntry> content, int table_depth)
      : archive_(std::move(archive)), content_(std::move(content)), table_depth_(table_depth) {}

  Result<std::optional<CsvRecord>> next() override {
    // Once a read fails, the same error is returned by every later call and nothing more is read.
    if (fault_) return *fault_;
    Result<std::optional<CsvRecord>> record = read_row();
    if (!record) fault_ = record.error();
    return record;
  }

 private:
  Error cell_fault(const std::string& message) const {
    // row_ is the last row read, so row_ + 1 and the next column give the 1-based place of the
    // cell being read.
    return column_fault(row_ + 1, cells_.next_column() + 1, "", message, "row");
  }

  // The value of the cell the reader stands on, as the sheet shows it.
  Result<std::string> cell_value() {
    XmlEntry& xml = *content_;
    // An absent value-type means a text cell, and so does any type not listed below, such as
    // string.
    const std::string type = xml.attribute("value-type", office_ns).value_or("");
    std::optional<std::string> shown;
    if (type == "float" || type == "percentage" || type == "currency") {
      const std::string stored = xml.attribute("value", office_ns).value_or("");
      shown = number_text(stored);
      if (!shown) return cell_fault("not a number '" + stored + "'");
    } else if (type == "date") {
      std::string date = xml.attribute("date-value", office_ns).value_or("");
      // Drops whatever follows the seconds, and the time when it is midnight, so
      // "YYYY-MM-DDT00:00:00" shows as "YYYY-MM-DD".
      if (date.size() > 19) date.resize(19);
      if (date.size() == 19 && date.compare(10, 9, "T00:00:00") == 0) date.resize(10);
      shown = date;
    } else if (type == "time") {
      const std::string stored = xml.attribute("time-value", office_ns).value_or("");
      shown = duration_text(stored);
      if (!shown) return cell_fault("not a time '" + stored + "'");
    } else if (type == "boolean") {
      const std::string stored = xml.attribute("boolean-value", office_ns).value_or("");
      // Anything but "true" or "1" is FALSE, including an absent attribute.
      shown = std::string(stored == "true" || stored == "1" ? "TRUE" : "FALSE");
    }
    // A typed cell's paragraphs only repeat its value as formatted: past them at once.
    if (shown) {
      // skip has already read the node after the cell; its result is kept for advance to return
      // instead of reading again.
      if (!xml.empty_element()) after_skip_ = xml.skip();
      return *shown;
    }
    // Text: its paragraphs, read to the cell's end.
    std::string text;
    if (!xml.empty_element()) {
      // The cell's own depth identifies its end element, which ends the loop.
      const int depth = xml.depth();
      bool first = true;
      Result<bool> more = xml.read();
      while (more && *more) {
        const auto node = static_cast<XmlNode>(xml.type());
        if (node == XmlNode::end_element && xml.depth() == depth) break;
        if (node == XmlNode::element && xml.is(office_ns, "annotation")) {
          more = xml.skip();
          continue;
        }
        if (node == XmlNode::element && xml.is(text_ns, "p")) {
          Result<std::string> paragraph = element_text(xml, paragraph_inner);
          if (!paragraph) return paragraph.error();
          // Paragraphs are joined by line breaks: paragraphs "a" and "b" give "a\nb".
          if (!first) text += '\n';
          text += *paragraph;
          first = false;
          // Checked after each paragraph, so a cell is refused as soon as its text passes 16 MiB.
          if (text.size() > (std::size_t{1} << 24)) return cell_fault("holds more than 16 MiB of text");
        }
        more = xml.read();
      }
      if (!more) return more.error();
      // read returning false means the document ended before the cell closed.
      if (!*more) return Error{ErrorKind::malformed, "part content.xml ends inside a cell"};
    }
    return text;
  }

  Result<std::optional<CsvRecord>> read_row() {
    // A row repeated n times is returned n times; each copy after the first takes the next line
    // number.
    if (repeats_left_ > 0) {
      --repeats_left_;
      CsvRecord record = repeated_;
      record.line = ++row_;
      return std::optional<CsvRecord>(std::move(record));
    }
    XmlEntry& xml = *content_;
    Result<bool> more = advance();
    for (; more && *more; more = advance()) {
      const auto node = static_cast<XmlNode>(xml.type());
      // The end of the chosen table ends the source.
      if (node == XmlNode::end_element && xml.depth() == table_depth_) break;
      if (node == XmlNode::element && xml.is(table_ns, "table-row")) {
        // row_ plus the repeat count is checked against most_rows before any row is made, so a
        // huge repeat is refused as too large.
        row_repeat_ = count_of(xml.attribute("number-rows-repeated", table_ns), most_rows);
        if (row_ + row_repeat_ > most_rows) {
          return line_fault(row_ + 1, "more rows than a sheet holds", ErrorKind::too_large, "row");
        }
        cells_.clear();
        // A self-closing row has no cells: it falls through to the row-end handling below and is
        // counted as blank.
        in_row_ = !xml.empty_element();
        if (in_row_) continue;
      } else if (node == XmlNode::element && in_row_ &&
                 (xml.is(table_ns, "table-cell") || xml.is(table_ns, "covered-table-cell"))) {
        const std::size_t repeat = count_of(xml.attribute("number-columns-repeated", table_ns), most_columns + 1);
        const std::size_t column = cells_.next_column();
        Result<std::string> value = cell_value();
        if (!value) return value.error();
        if (Result<void> placed = cells_.place(column, std::move(*value), repeat); !placed) {
          return cell_fault(placed.error().message);
        }
        continue;
      } else if (!(node == XmlNode::end_element && in_row_ && xml.is(table_ns, "table-row"))) {
        // Other elements and text, inside or outside a row, are passed over.
        continue;
      }
      in_row_ = false;
      if (cells_.blank()) {
        // Blank rows make no record but advance the row count, so later records keep their sheet
        // row as their line number.
        row_ += row_repeat_;
        continue;
      }
      // The first non-blank row sets width_, which every later take is given.
      CsvRecord record = cells_.take(row_ + 1, width_);
      ++row_;
      if (width_ == 0) width_ = record.fields.size();
      if (row_repeat_ > 1) {
        repeated_ = record;
        repeats_left_ = row_repeat_ - 1;
      }
      return std::optional<CsvRecord>(std::move(record));
    }
    // A read error also stops the loop and is returned; otherwise the table or the document has
    // ended, and an empty record marks the end of the source.
    if (!more) return more.error();
    finished_ = true;
    return std::optional<CsvRecord>();
  }

  // The next node: read on, or the one a skip past a cell already stands on.
  Result<bool> advance() {
    // Reads on unless a skip already moved the reader; that kept result is used once.
    if (!after_skip_) return content_->read();
    Result<bool> next = std::move(*after_skip_);
    after_skip_.reset();
    return next;
  }

  // content_ was opened on archive_ and is declared after it, so it is destroyed first.
  std::unique_ptr<ZipArchive> archive_;
  std::unique_ptr<XmlEntry> content_;
  std::optional<Result<bool>> after_skip_;  // set when a cell was skipped whole
  int table_depth_;
  SheetRow cells_;
  std::size_t row_ = 0;  // the last row read
  std::size_t row_repeat_ = 1;
  std::size_t width_ = 0;
  bool in_row_ = false;
  bool finished_ = false;
  CsvRecord repeated_;  // a row repeated, while repeats are left
  std::size_t repeats_left_ = 0;
  std::optional<Error> fault_;
};

}  // namespace

Result<std::unique_ptr<RecordSource>> open_ods(std::unique_ptr<ZipArchive> archive, const std::string& sheet) {
  Result<std::unique_ptr<XmlEntry>> opened = XmlEntry::open(*archive, "content.xml");
  if (!opened) return opened.error();
  XmlEntry& xml = **opened;
  std::string names;
  std::size_t tables = 0;
  Result<bool> more = xml.read();
  while (more && *more) {
    if (xml.type() == static_cast<int>(XmlNode::element) && xml.is(table_ns, "table")) {
      const std::string name = xml.attribute("name", table_ns).value_or("");
      if (sheet.empty() || sheet == name) {
        // A self-closing table has no rows, so it is refused instead of opened.
        if (xml.empty_element()) return Error{ErrorKind::malformed, "sheet '" + name + "' holds nothing"};
        // The table's depth identifies its end element, where OdsSource stops reading.
        const int depth = xml.depth();
        return std::unique_ptr<RecordSource>(new OdsSource(std::move(archive), std::move(*opened), depth));
      }
      // Names for the error message are gathered only for the first 20 tables.
      if (++tables <= 20) names += (names.empty() ? "'" : ", '") + name + "'";
      // Past the table whole; the node after it is looked at before reading on.
      more = xml.skip();
      continue;
    }
    more = xml.read();
  }
  if (!more) return more.error();
  // With no sheet asked for, reaching the end means the document holds no table.
  if (sheet.empty()) return Error{ErrorKind::malformed, "holds no sheet"};
  return Error{ErrorKind::bad_value, "has no sheet '" + sheet + "' (its sheets: " + names + ")"};
}

}  // namespace karvel::sources
