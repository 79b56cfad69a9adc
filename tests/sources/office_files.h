#pragma once
// Spreadsheet files for the tests, written part by part as the office
// suites write them: an Office Open XML workbook (.xlsx) with shared
// strings, a styles part giving dates their number formats and formulas
// with their cached values; an OpenDocument spreadsheet (.ods) with typed
// cells, repeated empty cells and rows, and formulas with their values.

#include <string>
#include <vector>

namespace karvel::test {

struct SheetCell {
  enum Kind { empty, string, numeric, date, date_time, formula, boolean } kind = empty;
  std::string text;    // text; a date as ISO 8601; a formula's expression
  double number = 0;   // a number; a date's serial (1900 system); a formula's cached value
};

SheetCell text_cell(std::string text);
SheetCell number_cell(double number);
SheetCell date_cell(std::string iso, double serial);
SheetCell formula_cell(std::string expression, double cached);

struct Sheet {
  std::string name;
  std::vector<std::vector<SheetCell>> rows;
};

void write_xlsx(const std::string& path, const std::vector<Sheet>& sheets);
void write_ods(const std::string& path, const std::vector<Sheet>& sheets);

// Sheet XML as the suites escape it.
std::string xml_escaped(const std::string& text);

}  // namespace karvel::test
