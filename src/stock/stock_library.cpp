/*
 * Builds the set of stocks a user can pick: the stock files in a user folder, read in sorted path
 * order, followed by the stocks shipped with the program, where the first stock of a name wins.
 * Faulty files are skipped whole and listed in the library's faults. save_user_stock writes one
 * stock to its own file in the folder, and apply_stock and stock_of_form carry size and resolution
 * between a stock and a Form.
 */
#include "stock/stock_library.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "form/form.h"
#include "stock/stock_file.h"

namespace karvel::stock {
namespace {

constexpr std::size_t largest_user_files = 1000;

// Refuses anything that is not a regular file or is larger than a stock file may be; the buffer is
// cut to what was read in case the file shrank.
std::optional<std::string> read_bounded(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > StockFileLimits::file_bytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

std::string file_name_for(std::string_view name) {
  std::string file;
  for (char c : name) {
    // Keeps ASCII letters, digits, '-', '.', space and every non-ASCII byte; anything else becomes
    // '_', so "Roll/80" gives "Roll_80.stock".
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == ' ' || static_cast<unsigned char>(c) >= 0x80;
    file += fits ? c : '_';
  }
  // A leading dot is replaced so the file name never starts with one.
  if (file.front() == '.') file.front() = '_';
  return file + ".stock";
}

}  // namespace

const std::vector<Stock>& shipped_stocks() {
  static const std::vector<Stock> stocks = [] {
    Result<std::vector<Stock>> read = read_stock_file(shipped_stock_text());
    // A fault in the shipped text leaves no shipped stocks rather than failing every caller; the
    // text is parsed once.
    return read ? std::move(read).value() : std::vector<Stock>{};
  }();
  return stocks;
}

std::filesystem::path user_stock_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // XDG_DATA_HOME counts only when it is absolute; otherwise HOME is used, or the working
  // directory when HOME is unset.
  if (data != nullptr && data[0] == '/') return std::filesystem::path(data) / "karvel" / "stocks";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "karvel" / "stocks";
}

StockLibrary load_stock_library(const std::filesystem::path& folder) {
  StockLibrary library;
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A folder that is missing or cannot be listed gives no user files, so only shipped stocks load.
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".stock") files.push_back(it->path());
    // At most 1000 files are taken, in the directory's own order, before sorting.
    if (files.size() == largest_user_files) break;
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::optional<std::string> bytes = read_bounded(file);
    if (!bytes) {
      library.faults.push_back(file.string() + ": not a readable stock file of at most 1 MiB");
      continue;
    }
    Result<std::vector<Stock>> read = read_stock_file(*bytes);
    if (!read) {
      library.faults.push_back(file.string() + " line " + std::to_string(read.error().line) + ": " +
                               read.error().message);
      continue;
    }
    for (Stock& stock : *read) {
      // A name already taken by an earlier file is skipped silently.
      if (find_stock(library, stock.name)) continue;
      if (!stock.artwork.empty() && std::filesystem::path(stock.artwork).is_relative()) {
        // A relative artwork path is made relative to the stock file's own folder.
        stock.artwork = (file.parent_path() / stock.artwork).string();
      }
      library.stocks.push_back(std::move(stock));
      // `user` runs parallel to `stocks`: true for a stock from a file, false for a shipped one.
      library.user.push_back(true);
    }
  }
  for (const Stock& stock : shipped_stocks()) {
    if (find_stock(library, stock.name)) continue;
    library.stocks.push_back(stock);
    library.user.push_back(false);
  }
  return library;
}

std::optional<Stock> find_stock(const StockLibrary& library, std::string_view name) {
  for (const Stock& stock : library.stocks) {
    if (stock.name == name) return stock;
  }
  return std::nullopt;
}

Result<std::filesystem::path> save_user_stock(const Stock& stock, const std::filesystem::path& folder) {
  // Name, size and resolution are checked as the reader checks them; sensing, artwork and
  // keep-clear areas are written as given.
  if (!valid_stock_name(stock.name)) {
    return Error{ErrorKind::bad_value, "a stock's name is 1 to 100 printable characters without '[' or ']'"};
  }
  if (!valid_inches(stock.tlength) || !valid_inches(stock.twidth)) {
    return Error{ErrorKind::bad_value, "a stock's length and width are inches above 0, such as 5.5"};
  }
  if (stock.dpi != "200" && stock.dpi != "300") return Error{ErrorKind::bad_value, "a stock's resolution is 200 or 300"};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return Error{ErrorKind::write_failed, folder.string() + ": " + ec.message()};
  const std::filesystem::path path = folder / file_name_for(stock.name);
  // The stock is written whole to a side file and then renamed over the target, so an interrupted
  // save leaves an existing file as it was.
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << "# A karvel stock (docs/STOCK_FILE.md)\n" << stock_text(stock);
    out.flush();
    if (!out) return Error{ErrorKind::write_failed, partial.string() + ": cannot be written"};
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) return Error{ErrorKind::write_failed, path.string() + ": " + ec.message()};
  return path;
}

void apply_stock(Form& form, const Stock& stock) {
  form.set_setting(Setting::dpi, stock.dpi);
  form.set_setting(Setting::twidth, stock.twidth);
  form.lose_focus(Setting::twidth);
  form.set_setting(Setting::tlength, stock.tlength);
  form.lose_focus(Setting::tlength);
}

// Only size and resolution come from the form; sensing stays gap, and the stock has no artwork,
// areas or source.
Stock stock_of_form(const Form& form, std::string name) {
  Stock stock;
  stock.name = std::move(name);
  stock.tlength = form.setting(Setting::tlength);
  stock.twidth = form.setting(Setting::twidth);
  stock.dpi = form.setting(Setting::dpi);
  return stock;
}

}  // namespace karvel::stock
