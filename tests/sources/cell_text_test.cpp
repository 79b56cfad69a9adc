// Values as a spreadsheet shows them: numbers without the binary float's
// noise, date serials as ISO 8601 in both date systems.

#include "sources/cell_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace karvel::sources {
namespace {

TEST(NumberText, ShortestPlainDecimals) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"12", "12"},
      {"0.1", "0.1"},
      {"0.10000000000000001", "0.1"},  // as a writer with 17 digits stores 0.1
      {"100000", "100000"},
      {"1E3", "1000"},
      {"-2.5", "-2.5"},
      {"-0", "0"},
      {"0.000125", "0.000125"},
      {"1234567890123456", "1234567890123456"},
      {"123456789012345680000", "1.2345678901234568e+20"},
      {"1e21", "1e+21"},
      {"1e-7", "1e-07"},
      {" 7 ", "7"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(std::string_view(c.stored)).value_or("?"), c.shown) << c.stored;
  for (const char* no_number : {"", "abc", "1,5", "0x10", "12a"}) {
    EXPECT_FALSE(number_text(std::string_view(no_number))) << no_number;
  }
  EXPECT_FALSE(number_text(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(number_text(std::nan("")));
}

TEST(SerialDateText, BothDateSystemsAndTheTimeOfDay) {
  const struct {
    double serial;
    bool date1904;
    const char* shown;
  } cases[] = {
      {45356, false, "2024-03-05"},
      {45356.604166666664, false, "2024-03-05T14:30:00"},
      {36161, false, "1999-01-01"},
      {1, false, "1900-01-01"},
      {59, false, "1900-02-28"},
      {61, false, "1900-03-01"},  // after the 29 February 1900 that sheets count
      {0, true, "1904-01-01"},
      {43894, true, "2024-03-05"},
      {2958465, false, "9999-12-31"},
  };
  for (const auto& c : cases) EXPECT_EQ(serial_date_text(c.serial, c.date1904).value_or("?"), c.shown) << c.serial;
  EXPECT_FALSE(serial_date_text(-1, false));
  EXPECT_FALSE(serial_date_text(3e7, false));
}

}  // namespace
}  // namespace karvel::sources
