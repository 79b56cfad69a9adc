// `karvel stocks`: every stock a form can be given with --stock, the
// user's (from their data folder) before the shipped library's.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "stock/stock_library.h"

namespace karvel::cli {

namespace {

class StocksCommand final : public Command {
 public:
  Result<int> run() override {
    const stock::StockLibrary library = stock::load_stock_library();
    for (const std::string& fault : library.faults) std::fprintf(stderr, "karvel: %s\n", fault.c_str());
    std::string out;
    for (std::size_t i = 0; i < library.stocks.size(); ++i) {
      const stock::Stock& stock = library.stocks[i];
      out += stock.name + "\t" + stock.tlength + "x" + stock.twidth + "\t" + stock.dpi + "\t" +
             stock::sensing_name(stock.sensing) + "\t" + (library.user[i] ? "user" : "shipped") + "\t" +
             stock.source + "\n";
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) return 1;
    return 0;
  }
};

}  // namespace

std::unique_ptr<Command> make_stocks_command(CLI::App&) { return std::make_unique<StocksCommand>(); }

}  // namespace karvel::cli
