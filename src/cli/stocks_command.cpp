#include "cli/stocks_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "stock/stock_library.h"

namespace karvel::cli {

void StocksCommand::add_to(CLI::App& app) {
  command_ = app.add_subcommand(
      "stocks",
      "List the ticket stocks --stock takes: name, LENGTHxWIDTH in inches, resolution, sensing, user/shipped, "
      "source (tab-separated); a user's stock file that cannot be read is named on standard error");
}

bool StocksCommand::parsed() const { return command_ != nullptr && command_->parsed(); }

int StocksCommand::run() const {
  const stock::StockLibrary library = stock::load_stock_library();
  for (const std::string& fault : library.faults) std::fprintf(stderr, "karvel: %s\n", fault.c_str());
  std::string out;
  for (std::size_t i = 0; i < library.stocks.size(); ++i) {
    const stock::Stock& stock = library.stocks[i];
    out += stock.name + "\t" + stock.tlength + "x" + stock.twidth + "\t" + stock.dpi + "\t" +
           stock::sensing_name(stock.sensing) + "\t" + (library.user[i] ? "user" : "shipped") + "\t" + stock.source +
           "\n";
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) return 1;
  return 0;
}

}  // namespace karvel::cli
