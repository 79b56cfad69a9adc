#include "office_files.h"

#include <zip.h>

#include <charconv>
#include <map>
#include <stdexcept>

namespace karvel::test {
namespace {

// Numbers as a suite writes them: the shortest text that reads back.
std::string stored(double number) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
}

std::string column_letters(std::size_t column) {
  std::string letters;
  for (++column; column > 0; column = (column - 1) / 26) letters.insert(letters.begin(), char('A' + (column - 1) % 26));
  return letters;
}

class ZipWriter {
 public:
  explicit ZipWriter(const std::string& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive_) throw std::runtime_error("cannot write " + path);
  }
  void add(const std::string& name, std::string bytes, bool stored_only = false) {
    parts_.push_back(std::move(bytes));
    const std::string& kept = parts_.back();
    zip_source_t* source = zip_source_buffer(archive_, kept.data(), kept.size(), 0);
    const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("cannot add " + name);
    if (stored_only) zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  void close() {
    if (zip_close(archive_) != 0) throw std::runtime_error("cannot close the archive");
  }

 private:
  zip_t* archive_;
  std::vector<std::string> parts_;  // kept until the archive is closed
};

}  // namespace

SheetCell text_cell(std::string text) { return {SheetCell::string, std::move(text), 0}; }
SheetCell number_cell(double number) { return {SheetCell::numeric, {}, number}; }
SheetCell date_cell(std::string iso, double serial) {
  return {iso.size() > 10 ? SheetCell::date_time : SheetCell::date, std::move(iso), serial};
}
SheetCell formula_cell(std::string expression, double cached) { return {SheetCell::formula, std::move(expression), cached}; }

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void write_xlsx(const std::string& path, const std::vector<Sheet>& sheets) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  ZipWriter zip(path);
  std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
  std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" + main +
                     "\" xmlns:r=\"" + rel + "\"><workbookPr/><bookViews><workbookView/></bookViews><sheets>";
  std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  std::map<std::string, std::size_t> shared;
  std::vector<const std::string*> order;
  std::size_t references = 0;
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    const std::string number = std::to_string(s + 1);
    // The sheets' relationships are numbered after the styles' and strings'.
    book += "<sheet name=\"" + xml_escaped(sheets[s].name) + "\" sheetId=\"" + number + "\" r:id=\"rId" +
            std::to_string(s + 3) + "\"/>";
    rels += "<Relationship Id=\"rId" + std::to_string(s + 3) + "\" Type=\"" + rel +
            "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
    types += "<Override PartName=\"/xl/worksheets/sheet" + number +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" + main +
                      "\" xmlns:r=\"" + rel + "\"><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
                      "<sheetFormatPr defaultRowHeight=\"15\"/><sheetData>";
    for (std::size_t r = 0; r < sheets[s].rows.size(); ++r) {
      const auto& row = sheets[s].rows[r];
      const std::string row_number = std::to_string(r + 1);
      xml += "<row r=\"" + row_number + "\">";
      for (std::size_t c = 0; c < row.size(); ++c) {
        const SheetCell& cell = row[c];
        const std::string at = column_letters(c) + row_number;
        switch (cell.kind) {
          case SheetCell::empty:
            // An empty cell with a style, as a suite leaves a formatted blank.
            xml += "<c r=\"" + at + "\" s=\"0\"/>";
            break;
          case SheetCell::string: {
            auto [known, added] = shared.emplace(cell.text, shared.size());
            if (added) order.push_back(&known->first);
            ++references;
            xml += "<c r=\"" + at + "\" t=\"s\"><v>" + std::to_string(known->second) + "</v></c>";
            break;
          }
          case SheetCell::numeric:
            xml += "<c r=\"" + at + "\"><v>" + stored(cell.number) + "</v></c>";
            break;
          case SheetCell::date:
            xml += "<c r=\"" + at + "\" s=\"1\"><v>" + stored(cell.number) + "</v></c>";
            break;
          case SheetCell::date_time:
            xml += "<c r=\"" + at + "\" s=\"2\"><v>" + stored(cell.number) + "</v></c>";
            break;
          case SheetCell::formula:
            xml += "<c r=\"" + at + "\"><f>" + xml_escaped(cell.text) + "</f><v>" + stored(cell.number) + "</v></c>";
            break;
          case SheetCell::boolean:
            xml += "<c r=\"" + at + "\" t=\"b\"><v>" + (cell.number != 0 ? "1" : "0") + "</v></c>";
            break;
        }
      }
      xml += "</row>";
    }
    xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
           "footer=\"0.3\"/></worksheet>";
    zip.add("xl/worksheets/sheet" + number + ".xml", std::move(xml));
  }
  book += "</sheets><calcPr calcId=\"191029\"/></workbook>";
  rels += "<Relationship Id=\"rId1\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
          "</Relationships>";
  types += "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/></Types>";
  std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + main +
                        "\" count=\"" + std::to_string(references) + "\" uniqueCount=\"" +
                        std::to_string(order.size()) + "\">";
  for (const std::string* text : order) {
    const bool spaced = !text->empty() && (text->front() == ' ' || text->back() == ' ' || text->find('\n') != std::string::npos);
    strings += spaced ? "<si><t xml:space=\"preserve\">" + xml_escaped(*text) + "</t></si>"
                      : "<si><t>" + xml_escaped(*text) + "</t></si>";
  }
  strings += "</sst>";
  const std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + main + "\">"
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm:ss\"/></numFmts>"
      "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
      "<fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
      "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
      "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
      "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
      "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
      "<xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>"
      "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles></styleSheet>";
  zip.add("[Content_Types].xml", std::move(types));
  zip.add("_rels/.rels",
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.add("xl/workbook.xml", std::move(book));
  zip.add("xl/_rels/workbook.xml.rels", std::move(rels));
  zip.add("xl/sharedStrings.xml", std::move(strings));
  zip.add("xl/styles.xml", styles);
  zip.close();
}

void write_ods(const std::string& path, const std::vector<Sheet>& sheets) {
  ZipWriter zip(path);
  // The mimetype first and stored, as the format asks.
  zip.add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
  zip.add("META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
          "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
          "</manifest:manifest>");
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
      "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.3\">"
      "<office:automatic-styles><number:date-style style:name=\"N37\"><number:year number:style=\"long\"/>"
      "<number:text>-</number:text><number:month number:style=\"long\"/><number:text>-</number:text>"
      "<number:day number:style=\"long\"/></number:date-style>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N37\"/>"
      "</office:automatic-styles><office:body><office:spreadsheet>";
  for (const Sheet& sheet : sheets) {
    xml += "<table:table table:name=\"" + xml_escaped(sheet.name) + "\">"
           "<table:table-column table:number-columns-repeated=\"6\"/>";
    for (const auto& row : sheet.rows) {
      xml += "<table:table-row>";
      std::size_t empties = 0;
      auto flush = [&] {
        if (empties == 1) xml += "<table:table-cell/>";
        if (empties > 1) xml += "<table:table-cell table:number-columns-repeated=\"" + std::to_string(empties) + "\"/>";
        empties = 0;
      };
      for (const SheetCell& cell : row) {
        if (cell.kind == SheetCell::empty) {
          ++empties;
          continue;
        }
        flush();
        switch (cell.kind) {
          case SheetCell::string: {
            // Runs of spaces as the format keeps them, line breaks as paragraphs.
            std::string paragraphs = "<text:p>";
            for (std::size_t i = 0; i < cell.text.size(); ++i) {
              const char c = cell.text[i];
              if (c == '\n') {
                paragraphs += "</text:p><text:p>";
              } else if (c == ' ' && i + 1 < cell.text.size() && cell.text[i + 1] == ' ') {
                std::size_t run = 0;
                while (i < cell.text.size() && cell.text[i] == ' ') ++run, ++i;
                --i;
                paragraphs += "<text:s text:c=\"" + std::to_string(run) + "\"/>";
              } else {
                paragraphs += xml_escaped(std::string(1, c));
              }
            }
            xml += "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\">" + paragraphs +
                   "</text:p></table:table-cell>";
            break;
          }
          case SheetCell::numeric:
            xml += "<table:table-cell office:value-type=\"float\" office:value=\"" + stored(cell.number) +
                   "\"><text:p>" + stored(cell.number) + "</text:p></table:table-cell>";
            break;
          case SheetCell::date:
          case SheetCell::date_time:
            xml += "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" office:date-value=\"" +
                   cell.text + "\"><text:p>" + cell.text.substr(0, 10) + "</text:p></table:table-cell>";
            break;
          case SheetCell::formula:
            xml += "<table:table-cell table:formula=\"of:=" + xml_escaped(cell.text) +
                   "\" office:value-type=\"float\" office:value=\"" + stored(cell.number) + "\"><text:p>" +
                   stored(cell.number) + "</text:p></table:table-cell>";
            break;
          case SheetCell::boolean:
            xml += std::string("<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"") +
                   (cell.number != 0 ? "true" : "false") + "\"><text:p>" + (cell.number != 0 ? "TRUE" : "FALSE") +
                   "</text:p></table:table-cell>";
            break;
          case SheetCell::empty:
            break;
        }
      }
      // A suite writes the rest of the row as one repeated empty cell.
      empties += 1018;
      flush();
      xml += "</table:table-row>";
    }
    // And the rest of the sheet as one repeated empty row.
    xml += "<table:table-row table:number-rows-repeated=\"1048000\"><table:table-cell "
           "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>";
  }
  xml += "</office:spreadsheet></office:body></office:document-content>";
  // calcext is declared as a suite declares its extensions.
  xml.replace(xml.find("office:version"), 0,
              "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" ");
  zip.add("content.xml", std::move(xml));
  zip.add("styles.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "office:version=\"1.3\"/>");
  zip.close();
}

}  // namespace karvel::test
