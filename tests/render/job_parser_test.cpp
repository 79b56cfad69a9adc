// The print text read back into commands: every form the encoders write,
// and tags that are unknown, malformed or cut off.

#include "render/job_parser.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sstream>

namespace karvel::render {
namespace {

// A command written out for comparison: "RC10,20", "T:HELLO", "n P50 ABC".
std::string describe(const Command& c) {
  std::ostringstream out;
  // Each command is prefixed with its byte offset, so a case checks where every command starts as
  // well as what it holds.
  out << c.offset << ' ';
  std::visit(
      [&out](const auto& k) {
        using K = std::decay_t<decltype(k)>;
        // A command kind missing from this chain writes nothing after its offset, so the expected
        // string would show only the number.
        if constexpr (std::is_same_v<K, PrintText>) out << "text " << k.bytes;
        else if constexpr (std::is_same_v<K, MoveTo>) out << "RC" << k.row << ',' << k.column;
        else if constexpr (std::is_same_v<K, GraphicAt>) out << "SP" << k.row << ',' << k.column;
        else if constexpr (std::is_same_v<K, ResidentFont>) out << "font " << k.name;
        else if constexpr (std::is_same_v<K, Magnify>) out << "HW" << k.height << ',' << k.width;
        else if constexpr (std::is_same_v<K, ScaleDown>) out << "SD" << k.divisor;
        else if constexpr (std::is_same_v<K, ScalableFont>) out << "RTF" << k.face << ',' << k.points;
        else if constexpr (std::is_same_v<K, Rotate>) out << "turn " << static_cast<int>(k.turn);
        else if constexpr (std::is_same_v<K, ModuleWidth>) out << "X" << k.dots;
        else if constexpr (std::is_same_v<K, LinearSymbol>)
          out << "bars " << static_cast<int>(k.symbology) << (k.ladder ? 'L' : 'P') << k.height << ' ' << k.data;
        else if constexpr (std::is_same_v<K, QrSymbol>) out << "QR" << k.module_dots << ' ' << k.data;
        else if constexpr (std::is_same_v<K, GraphicFormatTag>) out << "format " << static_cast<int>(k.format);
        else if constexpr (std::is_same_v<K, Graphic>) out << "G" << k.declared << ' ' << k.bytes.size();
        else if constexpr (std::is_same_v<K, PrintTicket>) out << "p";
      },
      c.kind);
  return out.str();
}

// Commands come first and findings after, each ended by "|"; findings are compared by offset only,
// not by message.
std::string describe(const ParsedJob& job) {
  std::string out;
  for (const Command& c : job.commands) out += describe(c) + "|";
  for (const Finding& f : job.findings) out += "finding " + std::to_string(f.offset) + "|";
  return out;
}

struct ParseCase {
  const char* name;
  std::string job;
  std::string expected;
};

// Test names show the case's name, not its bytes.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

// Offsets count bytes: in text_slot, "<RC10,20>" is 9 bytes, so "<F2>" starts at 9, "<SD1>" at 13,
// HELLO at 18 and "<p>" at 23. The framing of each symbology (":", "J K L", "*", "^", braces) is
// stripped from the data. In bmp, "<G5>" takes "a<p>b" as picture bytes, so the real "<p>" is at
// 21. An unframed barcode gives a finding at its tag, and its data becomes text.
const ParseCase cases[] = {
    {"text_slot", "<RC10,20><F2><SD1>HELLO<p>", "0 RC10,20|9 font F2|13 SD1|18 text HELLO|23 p|"},
    {"magnified_rotated_text", "<RL><RC5,6><HW2,3><F13><SD2>A", "0 turn 3|4 RC5,6|11 HW2,3|18 font F13|23 SD2|28 text A|"},
    {"scalable_font", "<RU><RC100,30><RTF3,24>Total", "0 turn 2|4 RC100,30|14 RTF3,24|23 text Total|"},
    {"unknown_resident_font", "<F7>x", "0 font F7|4 text x|"},
    {"i25", "<RC40,15><X2><fP50>:123456:", "0 RC40,15|9 X2|13 bars 0P50 123456|"},
    {"upc", "<RC40,15><X2><RR><uL50>J123456K789012L", "0 RC40,15|9 X2|13 turn 1|17 bars 1L50 123456789012|"},
    {"upc_short", "<uP50>J123456K78901L", "0 bars 1P50 12345678901|"},
    {"ean13", "<eP50>1J234567K890128L", "0 bars 2P50 1234567890128|"},
    {"ean13_empty", "<eP50>JKL", "0 bars 2P50 |"},
    {"code39", "<nP50>*ABC*", "0 bars 3P50 ABC|"},
    {"code128", "<oL7>^a<b^", "0 bars 4L7 a<b|"},
    {"qr", "<RC300,150><X3><QR6>{ABC123}<p>", "0 RC300,150|11 X3|15 QR6 ABC123|28 p|"},
    {"qr_empty", "<QR8>{}", "0 QR8 |"},
    {"bmp", "<SP1,2><bmp><G5>a<p>b<p>", "0 SP1,2|7 format 0|12 G5 5|21 p|"},
    {"pcx", "<pcx><G2><>", "0 format 1|5 G2 2|"},
    {"graphic_cut_short", "<bmp><G100>BM", "0 format 0|5 G100 2|finding 5|"},
    {"unknown_tag", "A<ZZ9>B", "0 text A|6 text B|finding 1|"},
    {"malformed_numbers", "<RC1><HW1,x><SD><X-1>", "finding 0|finding 5|finding 12|finding 16|"},
    {"lone_less_than", "5 < 6<p>", "0 text 5 |3 text  6|5 p|finding 2|"},
    {"ends_inside_tag", "AB<RC10,", "0 text AB|finding 2|"},
    {"barcode_without_framing", "<nP50>ABC", "6 text ABC|finding 0|"},
    {"qr_without_braces", "<QR4>ABC", "5 text ABC|finding 0|"},
    {"empty_tag", "<>", "finding 0|"},
};

class ParseJob : public ::testing::TestWithParam<ParseCase> {};

// The whole description is compared as one string, so an extra or missing command or finding fails
// the case.
TEST_P(ParseJob, Commands) { EXPECT_EQ(describe(parse_job(GetParam().job)), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(EncoderForms, ParseJob, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The payload holds "<p>" and a "<G9999>" tag, yet it is read as picture bytes for exactly its
// declared length.
TEST(ParseJob, GraphicBytesAreNeverReadAsTags) {
  const std::string bytes = "<p><RC1,1><G9999>";
  // The count after "G" is taken from the payload's size, so it covers exactly those bytes and the
  // final "<p>" is a real tag.
  const ParsedJob job = parse_job("<bmp><G" + std::to_string(bytes.size()) + ">" + bytes + "<p>");
  ASSERT_EQ(job.commands.size(), 3u);
  // Command 0 is the format tag, so the graphic is command 1, with its bytes untouched.
  EXPECT_EQ(std::get<Graphic>(job.commands[1].kind).bytes, bytes);
  EXPECT_TRUE(std::holds_alternative<PrintTicket>(job.commands[2].kind));
  EXPECT_TRUE(job.findings.empty());
}

}  // namespace
}  // namespace karvel::render
