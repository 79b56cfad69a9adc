/*
 * Tests the stock library. It checks the shipped stock text against the shipped list, and that
 * choosing a stock gives the same form as typing its size. It also covers saving a user stock and
 * loading it back first, loading a folder where one file is faulty, and the checks save makes
 * before writing. ScratchFolder gives each test a temporary directory that is removed when it
 * goes, and write puts a file there.
 */
#include "stock/stock_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "form/form.h"
#include "form/startup_defaults.h"
#include "pass/paint_pass.h"
#include "stock/stock_file.h"

namespace karvel::stock {
namespace {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "karvel-stock-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, which needs the writable buffer that data() gives.
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

// Every shipped stock reads, names its source, and fits a printer.
TEST(StockLibrary, ShippedStocksReadWithTheirSources) {
  Result<std::vector<Stock>> read = read_stock_file(shipped_stock_text());
  ASSERT_TRUE(read) << read.error().message << " line " << read.error().line;
  // The shipped text and the shipped list must hold the same number of stocks.
  ASSERT_EQ(shipped_stocks().size(), read->size());
  ASSERT_GE(shipped_stocks().size(), 6u);
  for (const Stock& stock : shipped_stocks()) {
    SCOPED_TRACE(stock.name);
    EXPECT_FALSE(stock.source.empty());
    EXPECT_TRUE(valid_inches(stock.tlength));
    EXPECT_LE(std::stod(stock.tlength), 10.0);
    EXPECT_LE(std::stod(stock.twidth), 10.0);
  }
}

// Choosing a stock gives the form typed by hand: the same ticket code and
// print text.
TEST(StockLibrary, ChoosingAStockIsTypingItsSize) {
  for (const Stock& stock : shipped_stocks()) {
    SCOPED_TRACE(stock.name);
    Form chosen;
    apply_startup_defaults(chosen);
    apply_stock(chosen, stock);

    Form typed;
    apply_startup_defaults(typed);
    typed.set_setting(Setting::dpi, stock.dpi);
    typed.set_setting(Setting::twidth, stock.twidth);
    // Each typed size is followed by lose_focus, as a person leaving the field would. Whatever the
    // form does on leaving then runs for the typed form too.
    typed.lose_focus(Setting::twidth);
    typed.set_setting(Setting::tlength, stock.tlength);
    typed.lose_focus(Setting::tlength);

    const PaintResult a = paint_pass(chosen);
    const PaintResult b = paint_pass(typed);
    EXPECT_EQ(a.ticket_code, b.ticket_code);
    EXPECT_EQ(a.print_info, b.print_info);
    // Beyond the ticket code and print text, the column and row limits of the first slot must
    // match too.
    EXPECT_EQ(chosen.slot(0).column.maximum(), typed.slot(0).column.maximum());
    EXPECT_EQ(chosen.slot(0).row.maximum(), typed.slot(0).row.maximum());
  }
}

TEST(StockLibrary, UserStocksAreSavedReadAgainAndComeFirst) {
  ScratchFolder folder;
  Form form;
  apply_startup_defaults(form);
  // The name repeats a shipped stock's name, so the saved stock must take that stock's place
  // rather than add one.
  Stock mine = stock_of_form(form, "Admission ticket 2 x 5.5 in");  // a shipped stock's name
  mine.artwork = "face.png";
  mine.keep_clear.push_back({"stub text", 1000, 0, 218, 660});
  Result<std::filesystem::path> saved = save_user_stock(mine, folder.path() / "stocks");
  ASSERT_TRUE(saved) << saved.error().message;
  // No .partial file may be left next to the saved stock.
  EXPECT_FALSE(std::filesystem::exists(saved->string() + ".partial"));

  // What a later start finds.
  const StockLibrary library = load_stock_library(folder.path() / "stocks");
  EXPECT_TRUE(library.faults.empty());
  const std::optional<Stock> found = find_stock(library, mine.name);
  ASSERT_TRUE(found);
  // The form was built from the start-up defaults, so these are the default sizes.
  EXPECT_EQ(found->tlength, "6.0");
  EXPECT_EQ(found->twidth, "3.25");
  EXPECT_EQ(found->keep_clear, mine.keep_clear);
  // A relative artwork name is resolved against the folder of the stock's file.
  EXPECT_EQ(found->artwork, (folder.path() / "stocks" / "face.png").string()) << "relative to the stock's file";
  EXPECT_EQ(library.stocks.size(), shipped_stocks().size()) << "the user's stock stands in for the shipped one";
  // The first stock in the library is marked as the user's, so user stocks come before shipped
  // ones.
  EXPECT_TRUE(library.user.front());
}

TEST(StockLibrary, AFaultyUserFileIsNamedAndTheRestStillLoad) {
  ScratchFolder folder;
  write(folder.path() / "bad.stock", "[Bad]\nlength = 5\nwidth = 2\nresolution = 150\n");
  write(folder.path() / "good.stock", "[Good]\nlength = 4\nwidth = 2\n");
  write(folder.path() / "notes.txt", "[Ignored]\nlength = 4\nwidth = 2\n");
  const StockLibrary library = load_stock_library(folder.path());
  ASSERT_EQ(library.faults.size(), 1u);
  EXPECT_NE(library.faults[0].find("bad.stock line 4: 'resolution' is 200 or 300"), std::string::npos);
  EXPECT_TRUE(find_stock(library, "Good"));
  EXPECT_FALSE(find_stock(library, "Ignored"));
  // The faulty file contributes no stock at all, while the good file still loads.
  EXPECT_FALSE(find_stock(library, "Bad"));
}

TEST(StockLibrary, SaveRefusesWhatItCouldNotReadBack) {
  ScratchFolder folder;
  Stock stock;
  // A name holding ']' could not read back as a section header, so the save is refused.
  stock.name = "x]";
  stock.tlength = "5";
  stock.twidth = "2";
  EXPECT_FALSE(save_user_stock(stock, folder.path()));
  stock.name = "ok";
  stock.tlength = "abc";
  EXPECT_FALSE(save_user_stock(stock, folder.path()));
  stock.tlength = "5";
  stock.dpi = "600";
  EXPECT_FALSE(save_user_stock(stock, folder.path()));
  stock.dpi = "200";
  // A name made of path parts is still saved directly inside the folder given.
  stock.name = "../escape/..";
  Result<std::filesystem::path> saved = save_user_stock(stock, folder.path());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->parent_path(), folder.path());
}

}  // namespace
}  // namespace karvel::stock
