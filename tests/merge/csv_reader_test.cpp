/*
 * Tests the CSV reader by pulling records from an in-memory stream until it reports the end or a
 * fault. read_all collects each record with the line it starts on and stops at the first error.
 * records_of adds the expectation that no error came. The parameterised suites compare these
 * collections against tables of inputs. Well-formed cases cover quoting, line ends, a byte order
 * mark, blank lines and line counting; fault cases compare the message, line and kind, and the
 * records given before the fault.
 */
#include "merge/csv_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace karvel {
namespace {

using Fields = std::vector<std::string>;

// One record as the reader gave it, cut down to its fields and the line it starts on; the
// defaulted equality lets EXPECT_EQ compare whole vectors of them.
struct Read {
  Fields fields;
  std::size_t line;
  bool operator==(const Read&) const = default;
};
// Lets gtest print a Read in failure output as its line followed by each field in brackets, so
// empty fields and spaces stay visible.
void PrintTo(const Read& r, std::ostream* os) {
  *os << "line " << r.line << ":";
  for (const auto& f : r.fields) *os << " [" << f << "]";
}

// Every record the reader gives, and the fault it stops at, if any.
struct Reading {
  std::vector<Read> records;
  std::optional<Error> fault;
};

// A next() result has three outcomes: an error, which is kept and ends the loop; an empty
// optional, which is the end of input; or a record, which is copied in. The loop leaves only
// through the first two.
Reading read_all(const std::string& bytes) {
  std::istringstream in(bytes);
  CsvReader reader(in);
  Reading out;
  for (;;) {
    Result<std::optional<CsvRecord>> record = reader.next();
    if (!record) {
      out.fault = record.error();
      return out;
    }
    if (!*record) return out;
    out.records.push_back({(*record)->fields, (*record)->line});
  }
}

std::vector<Read> records_of(const std::string& bytes) {
  Reading reading = read_all(bytes);
  // The text after << is only built when the expectation fails, that is when a fault is present,
  // so the optional is dereferenced only in that case.
  EXPECT_FALSE(reading.fault) << reading.fault->message;
  return reading.records;
}

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<Read> records;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class CsvReading : public testing::TestWithParam<ReadCase> {};

TEST_P(CsvReading, GivesTheseRecords) { EXPECT_EQ(records_of(GetParam().bytes), GetParam().records); }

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
  // Stops the test if the generated bytes come to no more than 3 × 64 × 1024 = 196608, the size
  // the test relies on to reach past the reader's chunks.
  ASSERT_GT(bytes.size(), std::size_t{3} * 64 * 1024);
  EXPECT_EQ(records_of(bytes), expected);
}

struct FaultCase {
  const char* name;
  std::string bytes;
  std::string message;
  std::size_t line;
  ErrorKind kind;
  std::vector<Read> before;  // the records given before the fault
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CsvFault : public testing::TestWithParam<FaultCase> {};

// A fault case must give a fault, and its message, line and kind must match. The records given
// before it must be exactly those listed, so dropping or repeating an earlier record also fails.
TEST_P(CsvFault, GivesTheRecordsBeforeThenNamesTheLine) {
  const Reading reading = read_all(GetParam().bytes);
  ASSERT_TRUE(reading.fault) << "no fault";
  EXPECT_EQ(reading.fault->message, GetParam().message);
  EXPECT_EQ(reading.fault->line, GetParam().line);
  EXPECT_EQ(reading.fault->kind, GetParam().kind);
  EXPECT_EQ(reading.records, GetParam().before);
}

// The quote faults name only the line; the UTF-8 faults also name the column. The latin1 case
// whose field ends the input, with no line end after it, shows that a last field is checked like
// the others.
INSTANTIATE_TEST_SUITE_P(
    Malformed, CsvFault,
    testing::Values(
        FaultCase{"quote_never_closed", "h\nok\n\"open\nstill open\n", "line 3: a quoted field is never closed", 3,
                  ErrorKind::malformed, {{{"h"}, 1}, {{"ok"}, 2}}},
        FaultCase{"quote_inside_unquoted_field", "h\nab\"c\nnever given\n",
                  "line 2: malformed CSV: a quote inside an unquoted field, or text after a closing quote", 2,
                  ErrorKind::malformed, {{{"h"}, 1}}},
        FaultCase{"text_after_closing_quote", "h\n\"ab\"c\n",
                  "line 2: malformed CSV: a quote inside an unquoted field, or text after a closing quote", 2,
                  ErrorKind::malformed, {{{"h"}, 1}}},
        FaultCase{"latin1_byte", "h,i\nok,caf\xE9\nnever,given\n", "line 2, column 2: not valid UTF-8", 2,
                  ErrorKind::bad_value, {{{"h", "i"}, 1}}},
        FaultCase{"latin1_byte_in_the_last_field_of_the_input", "h,i\nok,caf\xE9", "line 2, column 2: not valid UTF-8",
                  2, ErrorKind::bad_value, {{{"h", "i"}, 1}}},
        FaultCase{"cut_sequence", "\xE2\x82\n", "line 1, column 1: not valid UTF-8", 1, ErrorKind::bad_value, {}}));

// Once the reader has given its fault, it gives nothing else.
TEST(CsvReader, KeepsGivingItsFault) {
  // The second line is malformed, so only the first next() gives a record, the header. Each later
  // call must return the same line-2 error instead of going on to the "ok" line.
  std::istringstream in("h\n\"ab\"c\nok\n");
  CsvReader reader(in);
  ASSERT_TRUE(reader.next().ok());
  for (int call = 0; call < 2; ++call) {
    const Result<std::optional<CsvRecord>> after = reader.next();
    ASSERT_FALSE(after.ok());
    EXPECT_EQ(after.error().line, 2u);
  }
}

}  // namespace
}  // namespace karvel
