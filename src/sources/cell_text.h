#pragma once
// A spreadsheet's or a database's value as the text a merge types: a
// number as the sheet shows it in its general form (12 as "12", 0.1 as
// "0.1", never the binary float's noise), a date as ISO 8601.

#include <optional>
#include <string>
#include <string_view>

namespace karvel::sources {

// The shortest text that reads back as `value`, in plain decimals from
// 1e-6 to below 1e16 ("100000", "0.000125"), in exponent form beyond
// ("1e+21"), where plain decimals would show digits the number never had;
// minus zero as "0". nullopt for an infinity or NaN, which no cell holds.
std::optional<std::string> number_text(double value);

// A number cell's stored text ("12", "0.10000000000000001", "1E3") as
// number_text gives it; nullopt when it is no number.
std::optional<std::string> number_text(std::string_view stored);

// A spreadsheet date serial (days since the sheet's epoch, the fraction
// the time of day) as "YYYY-MM-DD", or "YYYY-MM-DDTHH:MM:SS" when it has a
// time of day (to the second). The 1900 system counts the year 1900 as a
// leap year, as sheets have always done; `date1904` is the other system.
// nullopt outside the years 1 to 9999.
std::optional<std::string> serial_date_text(double serial, bool date1904);

}  // namespace karvel::sources
