/*
 * Parses and writes the stock file format: a sequence of [NAME] sections, each with KEY = VALUE
 * lines for size, resolution, sensing, artwork, source and repeatable keep-clear areas.
 * read_stock_file walks the text line by line, keeping the stocks so far, the names used and the
 * keys seen in the current section. It returns either the first fault with its line number or
 * every stock. valid_inches and valid_stock_name are also offered to callers that build stocks by
 * other means, and stock_text writes a stock back in the form the reader accepts.
 */
#include "stock/stock_file.h"

#include <charconv>
#include <optional>
#include <set>

#include "form/utf8.h"

namespace karvel::stock {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF line endings read like LF.
std::string_view trimmed(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Every fault of the reader is malformed and carries the line it was found on.
Error fault(std::size_t line, std::string message) {
  Error error;
  error.kind = ErrorKind::malformed;
  error.message = std::move(message);
  error.line = line;
  return error;
}

// At most six digits are allowed, so from_chars cannot overflow an int, and the value must then be
// at most largest_dots; signs, spaces and empty text are refused.
bool whole_number(std::string_view text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value <= StockFileLimits::largest_dots;
}

// "X,Y,WIDTH,HEIGHT NAME"
bool parse_area(std::string_view text, KeepClearArea& area) {
  // The first space splits the numbers from the name, so the numbers themselves hold no spaces;
  // the name follows the stock-name rules.
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return false;
  std::string_view numbers = text.substr(0, space);
  area.name = std::string(trimmed(text.substr(space + 1)));
  if (!valid_stock_name(area.name)) return false;
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    // The first three numbers end at a comma and the fourth at the end of the text. "10,20,300,40"
    // reads 10, 20, 300 and 40, while "1,2,3,4,5" leaves "4,5" as the fourth and fails.
    const std::size_t comma = i < 3 ? numbers.find(',') : numbers.size();
    if (comma == std::string_view::npos) return false;
    if (!whole_number(numbers.substr(0, comma), values[i])) return false;
    numbers.remove_prefix(comma == numbers.size() ? comma : comma + 1);
  }
  area.x = values[0];
  area.y = values[1];
  area.width = values[2];
  area.height = values[3];
  // Areas of zero width or height are refused; x and y may be zero.
  return area.width > 0 && area.height > 0;
}

bool parse_sensing(std::string_view text, Sensing& sensing) {
  for (Sensing s : {Sensing::gap, Sensing::black_mark, Sensing::continuous}) {
    if (text == sensing_name(s)) {
      sensing = s;
      return true;
    }
  }
  return false;
}

bool printable(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  // Every character decodes and encodes back to the bytes it came from.
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::uint32_t code = utf8::decode_next(text, at);
    // A decode that does not advance, or a character whose encoding differs from the bytes it was
    // read from, rejects the text.
    if (at <= start || utf8::encode(code) != text.substr(start, at - start)) return false;
  }
  return true;
}

}  // namespace

const char* sensing_name(Sensing sensing) {
  switch (sensing) {
    case Sensing::gap: return "gap";
    case Sensing::black_mark: return "black mark";
    case Sensing::continuous: return "continuous";
  }
  // Reached only for a value outside the enumerators.
  return "gap";
}

bool valid_inches(std::string_view text) {
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  // One or two digits before the point and one to four after it. "5.5" and "99.9999" pass, while
  // ".5", "5.", "100" and "5.12345" fail, and "0.00" fails for having no nonzero digit.
  if (whole.empty() || whole.size() > 2) return false;
  if (point != std::string_view::npos && (part.empty() || part.size() > 4)) return false;
  bool nonzero = false;
  for (std::string_view digits : {whole, part}) {
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      nonzero = nonzero || c != '0';
    }
  }
  return nonzero;
}

bool valid_stock_name(std::string_view name) {
  if (name.empty() || name.size() > StockFileLimits::name_bytes) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  // Brackets are refused so that a name written inside [ ] by stock_text reads back unchanged.
  if (name.find_first_of("[]") != std::string_view::npos) return false;
  return printable(name);
}

Result<std::vector<Stock>> read_stock_file(std::string_view text) {
  if (text.size() > StockFileLimits::file_bytes) {
    return Error{ErrorKind::too_large, "a stock file holds at most 1 MiB"};
  }
  std::vector<Stock> stocks;
  std::vector<std::size_t> opened_at;
  std::set<std::string> names;
  std::set<std::string> keys_seen;
  std::size_t line_number = 0;

  // Checks only the stock just closed, which needs a length and a width; a fault names the line of
  // its [NAME] header.
  auto finish = [&](std::size_t line) -> std::optional<Error> {
    if (stocks.empty()) return std::nullopt;
    const Stock& stock = stocks.back();
    if (stock.tlength.empty() || stock.twidth.empty()) {
      return fault(line, "stock '" + stock.name + "' has no length or no width");
    }
    return std::nullopt;
  };

  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    ++line_number;
    // The line length is checked before trimming, so surrounding spaces count toward the 4096
    // bytes.
    if (end - at > StockFileLimits::line_bytes) return fault(line_number, "a line is longer than 4096 bytes");
    const std::string_view line = trimmed(text.substr(at, end - at));
    // Past the last line this exceeds the text's size, which ends the loop.
    at = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fault(line_number, "a section's name ends with ']'");
      if (std::optional<Error> error = finish(opened_at.empty() ? line_number : opened_at.back())) return *error;
      // Spaces inside the brackets are dropped: "[ Ticket A ]" names "Ticket A".
      const std::string name(trimmed(line.substr(1, line.size() - 2)));
      if (!valid_stock_name(name)) return fault(line_number, "a stock's name is 1 to 100 printable characters");
      if (!names.insert(name).second) return fault(line_number, "stock '" + name + "' is named twice");
      if (stocks.size() == StockFileLimits::stocks) return fault(line_number, "a stock file holds at most 1000 stocks");
      Stock stock;
      stock.name = name;
      stocks.push_back(std::move(stock));
      opened_at.push_back(line_number);
      keys_seen.clear();
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return fault(line_number, "expected KEY = VALUE or [NAME]");
    if (stocks.empty()) return fault(line_number, "a key before the first [NAME]");
    const std::string key(trimmed(line.substr(0, equals)));
    const std::string_view value = trimmed(line.substr(equals + 1));
    Stock& stock = stocks.back();
    // keep-clear may repeat. Any other key, known or not, is recorded per section, and a repeat
    // fails before its value is looked at.
    if (key != "keep-clear" && !keys_seen.insert(key).second) {
      return fault(line_number, "'" + key + "' is given twice");
    }
    if (!printable(value)) return fault(line_number, "'" + key + "' holds a control character or bytes that are not UTF-8");
    if (key == "length" || key == "width") {
      if (!valid_inches(value)) {
        return fault(line_number, "'" + key + "' takes inches above 0, such as 5.5 (at most 99.9999)");
      }
      (key == "length" ? stock.tlength : stock.twidth) = std::string(value);
    } else if (key == "resolution") {
      if (value != "200" && value != "300") return fault(line_number, "'resolution' is 200 or 300");
      stock.dpi = std::string(value);
    } else if (key == "sensing") {
      if (!parse_sensing(value, stock.sensing)) {
        return fault(line_number, "'sensing' is gap, black mark or continuous");
      }
    } else if (key == "artwork") {
      stock.artwork = std::string(value);
    } else if (key == "source") {
      stock.source = std::string(value);
    } else if (key == "keep-clear") {
      if (stock.keep_clear.size() == StockFileLimits::areas) {
        return fault(line_number, "a stock has at most 64 keep-clear areas");
      }
      KeepClearArea area;
      if (!parse_area(value, area)) {
        return fault(line_number, "'keep-clear' takes X,Y,WIDTH,HEIGHT in dots and a name");
      }
      stock.keep_clear.push_back(std::move(area));
    } else {
      // The key is cut to 40 bytes in the message so that a long line does not fill it.
      return fault(line_number, "unknown key '" + key.substr(0, 40) + "'");
    }
  }
  if (std::optional<Error> error = finish(opened_at.empty() ? line_number : opened_at.back())) return *error;
  return stocks;
}

// Writes every field the reader knows, leaving out artwork and source when they are empty;
// keep-clear areas keep their order.
std::string stock_text(const Stock& stock) {
  std::string text = "[" + stock.name + "]\n";
  text += "length = " + stock.tlength + "\n";
  text += "width = " + stock.twidth + "\n";
  text += "resolution = " + stock.dpi + "\n";
  text += std::string("sensing = ") + sensing_name(stock.sensing) + "\n";
  if (!stock.artwork.empty()) text += "artwork = " + stock.artwork + "\n";
  if (!stock.source.empty()) text += "source = " + stock.source + "\n";
  for (const KeepClearArea& area : stock.keep_clear) {
    text += "keep-clear = " + std::to_string(area.x) + "," + std::to_string(area.y) + "," +
            std::to_string(area.width) + "," + std::to_string(area.height) + " " + area.name + "\n";
  }
  return text;
}

}  // namespace karvel::stock
