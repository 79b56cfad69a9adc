#pragma once
// The stocks a user can choose: the library shipped with karvel
// (data/stocks.txt, built into the program) and the user's own, one file a
// stock in the user's data folder. A user's stock of the same name as a
// shipped one is the one chosen.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/result.h"
#include "stock/stock.h"

namespace karvel {
class Form;
}

namespace karvel::stock {

// The shipped library, read from the text built into the program.
const std::vector<Stock>& shipped_stocks();
std::string_view shipped_stock_text();

// $XDG_DATA_HOME/karvel/stocks, else ~/.local/share/karvel/stocks.
std::filesystem::path user_stock_folder();

struct StockLibrary {
  std::vector<Stock> stocks;  // the user's, then the shipped ones their names leave
  std::vector<bool> user;     // per stock: from the user's folder
  // A file of the user's folder that could not be read, said once each:
  // "stocks/x.stock line 3: 'resolution' is 200 or 300".
  std::vector<std::string> faults;
};

// Every stock, the user's files read from `folder` (each a stock file of
// one or more stocks, named *.stock, at most 1000 files). An artwork path
// that is not absolute is taken from the folder of the file naming it.
StockLibrary load_stock_library(const std::filesystem::path& folder = user_stock_folder());

// The stock of that name; nullopt when none.
std::optional<Stock> find_stock(const StockLibrary& library, std::string_view name);

// Writes the stock into `folder` as NAME.stock (characters a file name
// cannot hold replaced by '_'), replacing the user's stock of that name
// whole once the new file is complete.
Result<std::filesystem::path> save_user_stock(const Stock& stock,
                                              const std::filesystem::path& folder = user_stock_folder());

// Types the stock's resolution, length and width into the form as an
// operator would (each rule fires: `dpi` on its change, `tlength` and
// `twidth` on leaving them), so the form is the one typed by hand.
void apply_stock(Form& form, const Stock& stock);

// The stock made of the form's size and resolution, under `name`.
Stock stock_of_form(const Form& form, std::string name);

}  // namespace karvel::stock
