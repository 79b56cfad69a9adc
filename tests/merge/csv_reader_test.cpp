#include "merge/csv_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "merge/data_error.h"

namespace karvel {
namespace {

using Fields = std::vector<std::string>;

struct Read {
  Fields fields;
  std::size_t line;
  bool operator==(const Read&) const = default;
};
void PrintTo(const Read& r, std::ostream* os) {
  *os << "line " << r.line << ":";
  for (const auto& f : r.fields) *os << " [" << f << "]";
}

std::vector<Read> read_all(const std::string& bytes) {
  std::istringstream in(bytes);
  CsvReader reader(in);
  std::vector<Read> out;
  CsvRecord record;
  while (reader.next(record)) out.push_back({record.fields, record.line});
  return out;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Read> records;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CsvReading : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, GivesTheseRecords) { EXPECT_EQ(read_all(GetParam().bytes), GetParam().records); }

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvReading,
    testing::Values(
        ReadCase{"lf", "a,b\n1,2\n", {{{"a", "b"}, 1}, {{"1", "2"}, 2}}},
        ReadCase{"crlf", "a,b\r\n1,2\r\n", {{{"a", "b"}, 1}, {{"1", "2"}, 2}}},
        ReadCase{"no_final_line_end", "a,b\n1,2", {{{"a", "b"}, 1}, {{"1", "2"}, 2}}},
        ReadCase{"byte_order_mark_dropped", "\xEF\xBB\xBFmsg[0]\nx\n", {{{"msg[0]"}, 1}, {{"x"}, 2}}},
        ReadCase{"quoted_comma", "\"a,b\",c\n", {{{"a,b", "c"}, 1}}},
        ReadCase{"doubled_quote", "\"say \"\"hi\"\"\",x\n", {{{"say \"hi\"", "x"}, 1}}},
        ReadCase{"embedded_lf_keeps_the_start_line", "h\n\"one\ntwo\"\nnext\n",
                 {{{"h"}, 1}, {{"one\ntwo"}, 2}, {{"next"}, 4}}},
        ReadCase{"embedded_crlf_kept_as_written", "h\r\n\"one\r\ntwo\"\r\n", {{{"h"}, 1}, {{"one\r\ntwo"}, 2}}},
        ReadCase{"blank_lines_skipped_but_counted", "h\n\n\r\nx\n\n", {{{"h"}, 1}, {{"x"}, 4}}},
        ReadCase{"spaces_are_part_of_the_field", " a , b \n", {{{" a ", " b "}, 1}}},
        ReadCase{"empty_fields", ",,\n\"\"\n", {{{"", "", ""}, 1}, {{""}, 2}}},
        ReadCase{"utf8_kept", "Zo\xC3\xAB,\xE2\x82\xAC\n", {{{"Zo\xC3\xAB", "\xE2\x82\xAC"}, 1}}},
        ReadCase{"empty_input", "", {}},
        ReadCase{"only_a_byte_order_mark", "\xEF\xBB\xBF", {}}));

// Records that straddle the reader's chunks keep their bytes and lines.
TEST(CsvReader, ReadsPastItsChunksWithoutLosingALine) {
  std::string bytes;
  std::vector<Read> expected;
  std::size_t line = 1;
  for (int i = 0; i < 20000; ++i) {
    std::string second = i % 7 == 0 ? "quoted\nover two lines " + std::to_string(i) : "plain" + std::to_string(i);
    bytes += std::to_string(i) + ",\"" + second + "\"\r\n";
    expected.push_back({{std::to_string(i), second}, line});
    line += i % 7 == 0 ? 2 : 1;
  }
  ASSERT_GT(bytes.size(), std::size_t{3} * 64 * 1024);
  EXPECT_EQ(read_all(bytes), expected);
}

struct FaultCase {
  const char* name;
  std::string bytes;
  std::string message;
  std::size_t line;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CsvFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CsvFault, NamesTheLine) {
  try {
    read_all(GetParam().bytes);
    FAIL() << "no DataError";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
    EXPECT_EQ(e.line(), GetParam().line);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, CsvFault,
    testing::Values(
        FaultCase{"quote_never_closed", "h\nok\n\"open\nstill open\n", "line 3: a quoted field is never closed", 3},
        FaultCase{"quote_inside_unquoted_field", "h\nab\"c\n",
                  "line 2: malformed CSV: a quote inside an unquoted field, or text after a closing quote", 2},
        FaultCase{"text_after_closing_quote", "h\n\"ab\"c\n",
                  "line 2: malformed CSV: a quote inside an unquoted field, or text after a closing quote", 2},
        FaultCase{"latin1_byte", "h,i\nok,caf\xE9\n", "line 2, column 2: not valid UTF-8", 2},
        FaultCase{"cut_sequence", "\xE2\x82\n", "line 1, column 1: not valid UTF-8", 1}));

}  // namespace
}  // namespace karvel
