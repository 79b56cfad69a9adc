#include "merge/csv_reader.h"

#include <csv.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utf8.h>

#include "merge/data_fault.h"

namespace karvel {
namespace {

constexpr std::size_t chunk_size = 64 * 1024;  // bytes read from the input at a time
constexpr unsigned char parser_options = CSV_STRICT | CSV_STRICT_FINI;

// Spaces around a field are part of it: a value is typed as written.
int no_spaces(unsigned char) { return 0; }

bool is_blank_line(std::string_view segment) { return segment.find_first_not_of("\r\n") == std::string_view::npos; }

}  // namespace

struct CsvReader::Parser {
  csv_parser csv{};
  CsvRecord pending;
  std::deque<CsvRecord>* ready = nullptr;
  std::size_t record_line = 1;  // where the record being read started
  bool awaiting_record = true;  // the next non-blank line starts a record
  // The fault that stops the reading, found inside a callback or after
  // the parser returned; the reading ends with it.
  std::optional<Error> fault;

  static void on_field(void* bytes, std::size_t size, void* self) {
    auto& parser = *static_cast<Parser*>(self);
    const char* text = size == 0 ? "" : static_cast<const char*>(bytes);
    if (!parser.fault && !::utf8::is_valid(text, text + size)) {
      parser.fault = column_fault(parser.record_line, parser.pending.fields.size() + 1, "", "not valid UTF-8");
    }
    parser.pending.fields.emplace_back(text, size);
  }

  static void on_record_end(int, void* self) {
    auto& parser = *static_cast<Parser*>(self);
    parser.pending.line = parser.record_line;
    // A record holding a faulty field is not given: the fault is, in its place.
    if (!parser.fault) parser.ready->push_back(std::move(parser.pending));
    parser.pending = CsvRecord{};
    parser.awaiting_record = true;
  }
};

CsvReader::CsvReader(std::istream& in) : in_(in), parser_(std::make_unique<Parser>()) {
  // Fails only when memory cannot be had for the parser's first buffer.
  if (csv_init(&parser_->csv, parser_options) != 0) throw std::bad_alloc();
  csv_set_space_func(&parser_->csv, no_spaces);
  parser_->ready = &ready_;
}

CsvReader::~CsvReader() { csv_free(&parser_->csv); }

Result<std::optional<CsvRecord>> CsvReader::next() {
  while (ready_.empty() && !finished_) feed_chunk();
  if (ready_.empty()) {
    if (parser_->fault) return *parser_->fault;
    return std::optional<CsvRecord>();
  }
  std::optional<CsvRecord> record(std::move(ready_.front()));
  ready_.pop_front();
  return record;
}

void CsvReader::stop(Error fault) {
  if (!parser_->fault) parser_->fault = std::move(fault);
  finished_ = true;
}

void CsvReader::feed_chunk() {
  char buffer[chunk_size];
  in_.read(buffer, chunk_size);
  std::size_t size = static_cast<std::size_t>(in_.gcount());
  const char* bytes = buffer;
  if (at_start_ && size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
    bytes += 3;
    size -= 3;
  }
  at_start_ = false;
  if (size > 0) feed(bytes, size);
  if (finished_) return;
  if (in_.bad()) return stop(line_fault(line_, "cannot read the data", ErrorKind::read_failed));
  if (size > 0 || !in_.eof()) return;

  finished_ = true;
  int end = csv_fini(&parser_->csv, Parser::on_field, Parser::on_record_end, parser_.get());
  if (end != 0) stop(line_fault(parser_->record_line, "a quoted field is never closed"));
}

// Fed a line at a time, so every record knows the line it starts on. A
// line ends in LF, CRLF or CR alone, as the parser reads it.
void CsvReader::feed(const char* bytes, std::size_t size) {
  std::string_view rest(bytes, size);
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\r\n");
    std::string_view segment = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    rest.remove_prefix(segment.size());
    if (parser_->awaiting_record && !is_blank_line(segment)) {
      parser_->awaiting_record = false;
      parser_->record_line = line_;
    }
    std::size_t parsed =
        csv_parse(&parser_->csv, segment.data(), segment.size(), Parser::on_field, Parser::on_record_end, parser_.get());
    if (parser_->fault) {
      finished_ = true;
      return;
    }
    if (parsed != segment.size()) {
      const int error = csv_error(&parser_->csv);
      if (error != CSV_EPARSE) return stop(line_fault(line_, csv_strerror(error)));
      return stop(line_fault(line_, "malformed CSV: a quote inside an unquoted field, or text after a closing quote"));
    }
    // The LF of a CRLF ends the line its CR already counted.
    const bool lf_after_cr = segment == "\n" && after_cr_;
    if (segment.back() == '\r' || (segment.back() == '\n' && !lf_after_cr)) ++line_;
    after_cr_ = segment.back() == '\r';
  }
}

}  // namespace karvel
