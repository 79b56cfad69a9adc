#pragma once
// `karvel stocks`: every stock a form can be given with --stock, the
// user's (from their data folder) before the shipped library's.

namespace CLI {
class App;
}

namespace karvel::cli {

class StocksCommand {
 public:
  void add_to(CLI::App& app);
  // The exit status when `stocks` was given, nothing otherwise.
  bool parsed() const;
  int run() const;

 private:
  CLI::App* command_ = nullptr;
};

}  // namespace karvel::cli
