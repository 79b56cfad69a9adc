#include "render/job_parser.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace karvel::render {
namespace {

// Every tag the encoders write is short; a '<' without a '>' this close is
// a character of a message, not the start of a command.
constexpr std::size_t longest_tag = 32;
// Symbol data never runs longer than this (a QR symbol holds at most about
// 7,000 digits), so a missing closing character costs a bounded search.
constexpr long long largest_number = 1'000'000;  // dots, sizes and divisors

std::optional<long long> whole_number(std::string_view s, long long limit = largest_number) {
  if (s.empty()) return std::nullopt;
  long long value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > limit) return std::nullopt;
  }
  return value;
}

std::optional<std::pair<int, int>> number_pair(std::string_view s) {
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  auto first = whole_number(s.substr(0, comma));
  auto second = whole_number(s.substr(comma + 1));
  if (!first || !second) return std::nullopt;
  return std::pair{static_cast<int>(*first), static_cast<int>(*second)};
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The tag as a finding can show it: printable ASCII, anything else as '?'.
std::string shown(std::string_view tag) {
  std::string out;
  for (char c : tag) out.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  return out;
}


// Tags without numbers.
std::optional<CommandKind> fixed_tag(std::string_view body) {
  if (body == "p") return PrintTicket{};
  if (body == "NR") return Rotate{Turn::none};
  if (body == "RR") return Rotate{Turn::clockwise};
  if (body == "RU") return Rotate{Turn::half};
  if (body == "RL") return Rotate{Turn::counter_clockwise};
  if (const ElementKind* graphic = find_graphic_tag(body)) return GraphicFormatTag{graphic->graphic_format};
  return std::nullopt;
}

// Commands that stay in force from one ticket to the next: all a later
// ticket needs of the tickets before it.
bool carries_over(const CommandKind& kind) {
  return std::holds_alternative<ResidentFont>(kind) || std::holds_alternative<ScaleDown>(kind) ||
         std::holds_alternative<ScalableFont>(kind) || std::holds_alternative<ModuleWidth>(kind) ||
         std::holds_alternative<GraphicFormatTag>(kind);
}

class Parser {
 public:
  // Tickets before `first_ticket` keep only their lasting commands and no
  // findings; reading stops after ticket `last_ticket`.
  Parser(std::string_view job, std::size_t first_ticket, std::size_t last_ticket)
      : job_(job), first_ticket_(first_ticket), last_ticket_(last_ticket) {}

  ParsedJob run() {
    while (pos_ < job_.size() && ticket_ <= last_ticket_) {
      if (job_[pos_] == '<') {
        read_tag();
      } else {
        read_text();
      }
    }
    return std::move(out_);
  }

  // Reads commands that start before `limits.settle_before`, leaving alone
  // what more bytes could still change: text that runs to the end of the
  // bytes and a graphic that is not all there yet.
  SettledPrefix run_settled(const SettleLimits& limits) {
    limits_ = &limits;
    while (pos_ < job_.size() && pos_ < limits.settle_before && !waiting_) {
      if (job_[pos_] == '<') {
        read_tag();
      } else if (job_.find('<', pos_) == std::string_view::npos && !limits.text_to_end) {
        break;
      } else {
        read_text();
      }
    }
    return {std::move(out_), std::min(pos_, job_.size()), skip_};
  }

 private:
  bool skipping() const { return ticket_ < first_ticket_; }

  void add(std::size_t offset, CommandKind kind) {
    const bool ends_ticket = std::holds_alternative<PrintTicket>(kind);
    if (!skipping() || carries_over(kind)) out_.commands.push_back({offset, std::move(kind)});
    if (ends_ticket) ++ticket_;
  }
  void report(std::size_t offset, FindingKind kind, std::string message) {
    if (skipping()) return;
    out_.findings.push_back({offset, std::move(message), kind, {}});
  }

  void read_text() {
    const std::size_t end = std::min(job_.find('<', pos_), job_.size());
    if (!skipping()) add(pos_, PrintText{std::string(job_.substr(pos_, end - pos_))});
    pos_ = end;
  }

  void read_tag() {
    const std::size_t start = pos_;
    const std::size_t limit = std::min(job_.size(), start + 1 + longest_tag);
    std::size_t close = start + 1;
    while (close < limit && job_[close] != '>' && job_[close] != '<') ++close;
    if (close >= job_.size()) {
      report(start, FindingKind::job_cut_short, "the job ends inside a tag");
      pos_ = job_.size();
      return;
    }
    if (job_[close] != '>') {
      report(start, FindingKind::malformed_tag, "'<' that starts no tag, skipped");
      pos_ = start + 1;
      return;
    }
    pos_ = close + 1;
    const std::string_view body = job_.substr(start + 1, close - start - 1);
    if (!read_command(start, body)) report(start, FindingKind::malformed_tag, "unknown or malformed tag <" + shown(body) + ">, skipped");
  }

  // False when the tag is not one the printer knows or its numbers do not read.
  bool read_command(std::size_t start, std::string_view body) {
    if (body.empty()) return false;
    if (auto fixed = fixed_tag(body)) {
      add(start, std::move(*fixed));
      return true;
    }
    if (const ElementKind* qr = find_element_kind(body); qr != nullptr && qr->element_class == ElementClass::qr) {
      read_qr(start, qr->qr_module_dots);
      return true;
    }
    if (starts_with(body, "RC") || starts_with(body, "SP")) {
      auto at = number_pair(body.substr(2));
      if (!at) return false;
      if (body[0] == 'R') add(start, MoveTo{at->first, at->second});
      else add(start, GraphicAt{at->first, at->second});
      return true;
    }
    if (starts_with(body, "HW")) {
      auto hw = number_pair(body.substr(2));
      if (!hw) return false;
      add(start, Magnify{hw->first, hw->second});
      return true;
    }
    if (starts_with(body, "RTF")) {
      auto fs = number_pair(body.substr(3));
      if (!fs) return false;
      add(start, ScalableFont{fs->first, fs->second});
      return true;
    }
    if (starts_with(body, "SD") || body[0] == 'X') {
      auto n = whole_number(body.substr(body[0] == 'X' ? 1 : 2));
      if (!n) return false;
      if (body[0] == 'X') add(start, ModuleWidth{static_cast<int>(*n)});
      else add(start, ScaleDown{static_cast<int>(*n)});
      return true;
    }
    if (body.size() >= 2 && body[0] == 'F' && whole_number(body.substr(1))) {
      add(start, ResidentFont{std::string(body)});
      return true;
    }
    if (body.size() >= 2 && body[0] == 'G' && whole_number(body.substr(1), 1LL << 40)) {
      read_graphic(start, static_cast<std::size_t>(*whole_number(body.substr(1), 1LL << 40)));
      return true;
    }
    if (body.size() >= 2 && (body[1] == 'P' || body[1] == 'L')) {
      if (const ElementKind* linear = find_symbol_letter(body[0])) return read_linear(start, *linear, body);
    }
    return false;
  }

  // The bytes from `pos_` up to `closing`, which is consumed too; nothing
  // when it does not come within the longest symbol data.
  std::optional<std::string_view> data_until(char closing) {
    const std::string_view window = job_.substr(pos_, longest_symbol_data);
    const std::size_t end = window.find(closing);
    if (end == std::string_view::npos) return std::nullopt;
    pos_ += end + 1;
    return window.substr(0, end);
  }

  bool expect(char c) {
    if (pos_ < job_.size() && job_[pos_] == c) return ++pos_, true;
    return false;
  }

  bool read_linear(std::size_t start, const ElementKind& kind, std::string_view body) {
    LinearSymbol symbol;
    symbol.symbology = kind.symbology;
    symbol.ladder = body[1] == 'L';
    auto height = whole_number(body.substr(2));
    if (!height) return false;
    symbol.height = static_cast<int>(*height);

    const std::size_t data_start = pos_;
    std::optional<std::string> data = framed_data(kind.bars);
    if (!data) {
      // The data stays in the text and prints as text.
      pos_ = data_start;
      report(start, FindingKind::unframed_symbol, "barcode data without its framing characters, symbol skipped");
      return true;
    }
    symbol.data = std::move(*data);
    add(start, std::move(symbol));
    return true;
  }

  std::optional<std::string> framed_data(const LinearSymbolFacts& bars) {
    auto between = [this](char open, char close) -> std::optional<std::string> {
      if (!expect(open)) return std::nullopt;
      auto d = data_until(close);
      if (!d) return std::nullopt;
      return std::string(*d);
    };
    if (bars.framing == Framing::delimited) return between(bars.open, bars.close);
    // "J left K right L"; EAN-13 puts its first digit before the "J".
    std::string data;
    if (bars.framing == Framing::digit_then_halves && pos_ < job_.size() && job_[pos_] != half_open) {
      data.push_back(job_[pos_++]);
    }
    auto left = between(half_open, half_middle);
    if (!left) return std::nullopt;
    auto right = data_until(half_close);
    if (!right) return std::nullopt;
    return data + *left + std::string(*right);
  }

  void read_qr(std::size_t start, int variant) {
    const std::size_t data_start = pos_;
    if (expect('{')) {
      if (auto data = data_until('}')) {
        add(start, QrSymbol{variant, std::string(*data)});
        return;
      }
    }
    pos_ = data_start;
    report(start, FindingKind::unframed_symbol, "QR data not in braces, symbol skipped");
  }

  // The n bytes after "<Gn>" belong to the graphic whatever they hold.
  void read_graphic(std::size_t start, std::size_t declared) {
    if (limits_ != nullptr && declared > job_.size() - pos_) {
      if (declared <= limits_->largest_graphic) {
        // The rest of the graphic is still to come; read it then.
        pos_ = start;
        waiting_ = true;
        return;
      }
      report(start, FindingKind::graphic_too_large, "graphic of " + std::to_string(declared) + " bytes too large to render, skipped");
      add(start, Graphic{std::string(), declared});
      skip_ = declared - (job_.size() - pos_);
      pos_ = job_.size();
      return;
    }
    const std::size_t available = std::min(declared, job_.size() - pos_);
    if (available < declared) report(start, FindingKind::job_cut_short, "the job ends inside a graphic");
    if (!skipping()) add(start, Graphic{std::string(job_.substr(pos_, available)), declared});
    pos_ += available;
  }

  std::string_view job_;
  std::size_t first_ticket_ = 0;
  std::size_t last_ticket_ = 0;
  std::size_t ticket_ = 0;  // tickets ended by "<p>" so far
  std::size_t pos_ = 0;
  ParsedJob out_;
  const SettleLimits* limits_ = nullptr;  // set when reading a job that is still arriving
  bool waiting_ = false;
  std::uint64_t skip_ = 0;
};

}  // namespace

ParsedJob parse_job(std::string_view job) { return Parser(job, 0, std::numeric_limits<std::size_t>::max()).run(); }

ParsedJob parse_ticket(std::string_view job, std::size_t index) { return Parser(job, index, index).run(); }

SettledPrefix parse_settled(std::string_view bytes, const SettleLimits& limits) {
  return Parser(bytes, 0, std::numeric_limits<std::size_t>::max()).run_settled(limits);
}

}  // namespace karvel::render
