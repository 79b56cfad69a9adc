#include "render/job_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "form/form.h"
#include "form/utf8.h"
#include "form/val.h"
#include "render/graphic_decoder.h"
#include "render/job_parser.h"
#include "render/printer_model.h"
#include "render/symbol_drawer.h"
#include "render/turn.h"

namespace karvel::render {
namespace {

// Longer tickets than this are no ticket; the page stops growing here so a
// typo in the size cannot ask for a page of gigapixels.
constexpr int largest_page_dots = 20000;
// What one ticket's display list may hold: far beyond what fits on any
// ticket, and a bound on memory whatever a job piles onto one ticket.
constexpr std::size_t largest_page_items = 1 << 20;
constexpr std::size_t largest_page_bytes = std::size_t{32} << 20;

// Bytes an item takes in the display list, its heap parts included.
std::size_t item_bytes(const PageItem& item) {
  std::size_t bytes = sizeof(PageItem) + sizeof(std::size_t);  // and its offset
  if (const auto* run = std::get_if<TextRun>(&item)) bytes += run->text.size() + run->font.size() + run->face.size();
  if (const auto* bitmap = std::get_if<Bitmap>(&item)) bytes += bitmap->dark.size() / 8;
  return bytes;
}

std::string mebibytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

int page_dots(double inches, int dots_per_inch) {
  const double dots = inches * dots_per_inch;
  if (!(dots > 0)) return 0;
  return static_cast<int>(std::min<double>(dots, largest_page_dots));
}

// The text as a painter can draw it: bytes that are not UTF-8 are read as
// single characters of the same code, as the form counts them.
std::string readable_text(std::string_view bytes, std::size_t& characters) {
  std::string out;
  characters = 0;
  for (std::size_t pos = 0; pos < bytes.size();) {
    out += utf8::encode(utf8::decode_next(bytes, pos));
    ++characters;
  }
  return out;
}

}  // namespace

// The modal printer state, and the tickets made since they were last taken.
class Renderer {
 public:
  explicit Renderer(const TicketGeometry& geometry) : geometry_(geometry) { start_page(); }

  RenderResult run(ParsedJob parsed) {
    feed(std::move(parsed));
    return finish();
  }

  // The next commands of the job, in order; a ticket may run across feeds.
  void feed(ParsedJob parsed) {
    result_.findings.insert(result_.findings.end(), std::make_move_iterator(parsed.findings.begin()),
                            std::make_move_iterator(parsed.findings.end()));
    for (Command& c : parsed.commands) {
      offset_ = c.offset;
      std::visit([this](auto& kind) { apply(kind); }, c.kind);
    }
  }

  // The tickets closed so far and the findings up to here.
  RenderResult take() {
    std::stable_sort(result_.findings.begin(), result_.findings.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    RenderResult taken = std::move(result_);
    result_ = RenderResult{};
    return taken;
  }

  RenderResult finish() {
    if (page_touched_) {
      page_.closed = false;
      report(FindingKind::unclosed_ticket, "the last ticket has no <p> and would not print");
      report_left_out();
      result_.pages.push_back(std::move(page_));
      start_page();
    }
    return take();
  }

 private:
  void report(FindingKind kind, std::string message, std::string cause = {}) {
    result_.findings.push_back({offset_, std::move(message), kind, std::move(cause)});
  }

  void start_page() {
    page_ = Page{};
    page_.width = geometry_.page_width();
    page_.height = geometry_.page_height();
    page_touched_ = false;
    page_bytes_ = 0;
    left_out_items_ = 0;
    left_out_bytes_ = 0;
    // The encoders send no "<NR>" or "<HW1,1>" at the start of a ticket:
    // the printer is taken to return to them after every "<p>".
    turn_ = Turn::none;
    magnify_ = {1, 1};
    row_ = column_ = 0;
    graphic_at_.reset();
  }

  void apply(PrintText& t) {
    page_touched_ = true;
    TextRun run;
    run.text = readable_text(t.bytes, run.characters);
    run.x = column_;
    run.y = row_;
    run.turn = turn_;
    if (scalable_) {
      const ScalableFaceModel& face = PrinterModel::scalable_face(scalable_->face);
      run.font = "RTF" + std::to_string(scalable_->face);
      run.face = std::string(face.face);
      run.bold = face.bold;
      run.italic = face.italic;
      run.point_size = scalable_->points;
      run.cell_height = scalable_->points / PrinterModel::points_per_inch * geometry_.dots_per_inch;
      run.cell_width = run.cell_height * PrinterModel::scalable_advance_em;
    } else {
      run.font = std::string(font_->name);
      run.face = std::string(font_->face);
      run.bold = font_->bold;
      run.italic = font_->italic;
      run.scale_x = static_cast<double>(magnify_.width) / scale_down_;
      run.scale_y = static_cast<double>(magnify_.height) / scale_down_;
      run.cell_width = font_->cell_width_inches * geometry_.dots_per_inch * run.scale_x;
      run.cell_height = font_->cell_height_inches * geometry_.dots_per_inch * run.scale_y;
    }
    const double advance = run.cell_width * static_cast<double>(run.characters);
    check_edges(turned({0, 0, advance, run.cell_height}, run.x, run.y, turn_), "text");
    // The next text goes on where this one ended, along its own direction.
    const auto [along_x, along_y] = turned_point(advance, 0.0, turn_);
    column_ += along_x;
    row_ += along_y;
    add_item(std::move(run));
  }

  void apply(const MoveTo& m) {
    row_ = m.row;
    column_ = m.column;
  }
  void apply(const GraphicAt& g) { graphic_at_ = g; }

  void apply(const ResidentFont& f) {
    scalable_.reset();
    font_ = PrinterModel::resident_font(f.name);
    if (font_ == nullptr) {
      report(FindingKind::unknown_font, "resident font <" + f.name + "> unknown, printed in " + std::string(PrinterModel::default_font().name));
      font_ = &PrinterModel::default_font();
    }
  }

  void apply(const Magnify& m) {
    if (m.height < 1 || m.width < 1) {
      report(FindingKind::value_ignored, "magnification 0 ignored");
      return;
    }
    magnify_ = m;
  }

  void apply(const ScaleDown& s) {
    if (s.divisor < 1) {
      report(FindingKind::value_ignored, "scale-down by 0 ignored");
      return;
    }
    scale_down_ = s.divisor;
  }

  void apply(const ScalableFont& s) { scalable_ = s; }
  void apply(const Rotate& r) { turn_ = r.turn; }
  void apply(const ModuleWidth& m) {
    if (m.dots < 1) {
      report(FindingKind::value_ignored, "module width 0 ignored");
      return;
    }
    module_width_ = m.dots;
  }

  void apply(const LinearSymbol& s) {
    page_touched_ = true;
    // The letter says whether the bars stand (P) or lie (L); the rotation
    // in force says which way round. When the two disagree the letter wins.
    Turn turn = turn_;
    const bool quarter = turn == Turn::clockwise || turn == Turn::counter_clockwise;
    if (s.ladder && !quarter) turn = turn == Turn::none ? Turn::clockwise : Turn::counter_clockwise;
    if (!s.ladder && quarter) turn = turn == Turn::clockwise ? Turn::none : Turn::half;
    place_symbol(draw_linear_symbol(s, module_width_), turn, placed(s.symbology, s.data, module_width_, turn));
  }

  // A QR slot's code carries no rotation command, but the rotation an
  // earlier slot left in force still turns the symbol.
  void apply(const QrSymbol& q) {
    page_touched_ = true;
    place_symbol(draw_qr_symbol(q, module_width_), turn_,
                 placed(Symbology::qr, q.data, q.module_dots * module_width_, turn_));
  }

  static PlacedSymbol placed(Symbology symbology, const std::string& data, int module_dots, Turn turn) {
    PlacedSymbol p;
    p.symbology = symbology;
    p.data = data;
    p.module_dots = module_dots;
    p.turn = turn;
    return p;
  }

  void place_symbol(const Result<SymbolDrawing>& drawn, Turn turn, PlacedSymbol placed) {
    if (!drawn) {
      const std::string& why = drawn.error().message;
      report(drawn.error().kind == ErrorKind::too_large ? FindingKind::symbol_data_too_long
                                                         : FindingKind::symbol_refused,
             "symbol not printed: " + why, why);
      return;
    }
    const SymbolDrawing& drawing = *drawn;
    bool clipped = false;
    placed.first_item = page_.items.size();
    placed.offset = offset_;
    placed.anchor_x = column_;
    placed.anchor_y = row_;
    const FilledRect edge{0, 0, static_cast<double>(page_.width), static_cast<double>(page_.height)};
    for (const FilledRect& bar : drawing.bars) {
      const FilledRect r = turned(bar, column_, row_, turn);
      take_into(placed.bounds, r, &bar == drawing.bars.data());
      const double x0 = std::max(r.x, edge.x), y0 = std::max(r.y, edge.y);
      const double x1 = std::min(r.x + r.width, edge.width), y1 = std::min(r.y + r.height, edge.height);
      if (x0 != r.x || y0 != r.y || x1 != r.x + r.width || y1 != r.y + r.height) clipped = true;
      if (x1 > x0 && y1 > y0) add_item(FilledRect{x0, y0, x1 - x0, y1 - y0});
    }
    placed.item_count = page_.items.size() - placed.first_item;
    if (placed.item_count > 0) page_.symbols.push_back(std::move(placed));
    if (clipped) report(FindingKind::beyond_edge, "symbol beyond the ticket's edge, clipped");
  }

  // The symbol's dark extent, whatever part of it the page shows.
  static void take_into(FilledRect& bounds, const FilledRect& r, bool first) {
    if (first) {
      bounds = r;
      return;
    }
    const double x1 = std::max(bounds.x + bounds.width, r.x + r.width);
    const double y1 = std::max(bounds.y + bounds.height, r.y + r.height);
    bounds.x = std::min(bounds.x, r.x);
    bounds.y = std::min(bounds.y, r.y);
    bounds.width = x1 - bounds.x;
    bounds.height = y1 - bounds.y;
  }

  void apply(const GraphicFormatTag& f) { graphic_format_ = f.format; }

  void apply(const Graphic& g) {
    page_touched_ = true;
    const double x = graphic_at_ ? graphic_at_->column : column_;
    const double y = graphic_at_ ? graphic_at_->row : row_;
    Result<DecodedGraphic> decoded = decode_graphic(graphic_format_, g.bytes);
    if (!decoded) {
      const std::string& why = decoded.error().message;
      report(FindingKind::graphic_undecodable, "graphic not printed: " + why, why);
      constexpr double box_side = 64;  // dots; a mark where the picture should be
      add_item(OutlineBox{x, y, box_side, box_side, 2});
      check_edges({x, y, box_side, box_side}, "graphic");
      return;
    }
    Bitmap bitmap{x, y, decoded->width, decoded->height, std::move(decoded->dark), turn_};
    check_edges(turned({0, 0, static_cast<double>(bitmap.width), static_cast<double>(bitmap.height)}, x, y, turn_),
                "graphic");
    add_item(std::move(bitmap));
  }

  void apply(const PrintTicket&) {
    report_left_out();
    page_.end = offset_ + std::string_view("<p>").size();
    result_.pages.push_back(std::move(page_));
    start_page();
  }

  // A ticket holds at most so much; what a forged job piles on beyond that
  // is left out (and reported with the ticket's end), so memory stays
  // bounded by the ticket, not the job.
  void add_item(PageItem item) {
    const std::size_t bytes = item_bytes(item);
    if (left_out_items_ > 0 || page_.items.size() >= largest_page_items || page_bytes_ + bytes > largest_page_bytes) {
      ++left_out_items_;
      left_out_bytes_ += bytes;
      return;
    }
    page_bytes_ += bytes;
    page_.items.push_back(std::move(item));
    page_.item_offsets.push_back(offset_);
  }

  void report_left_out() {
    if (left_out_items_ == 0) return;
    report(FindingKind::ticket_overfull, "too much on one ticket: " + std::to_string(left_out_items_) + " items (" +
           std::to_string(left_out_bytes_) + " bytes of drawing) left out; a ticket holds at most " +
           std::to_string(largest_page_items) + " items and " + mebibytes(largest_page_bytes));
  }

  void check_edges(const FilledRect& r, std::string_view what) {
    if (r.x < 0 || r.y < 0 || r.x + r.width > page_.width || r.y + r.height > page_.height) {
      report(FindingKind::beyond_edge, std::string(what) + " beyond the ticket's edge, clipped");
    }
  }

  TicketGeometry geometry_;
  RenderResult result_;
  Page page_;
  bool page_touched_ = false;
  std::size_t page_bytes_ = 0;
  std::size_t left_out_items_ = 0;  // items past the bound, from the first one that did not fit
  std::size_t left_out_bytes_ = 0;
  std::size_t offset_ = 0;

  double row_ = 0, column_ = 0;  // dots; where the next text or symbol starts
  std::optional<GraphicAt> graphic_at_;
  Turn turn_ = Turn::none;
  Magnify magnify_;
  int scale_down_ = 1;
  const ResidentFontModel* font_ = &PrinterModel::default_font();
  std::optional<ScalableFont> scalable_;
  int module_width_ = PrinterModel::default_module_width;
  GraphicFormat graphic_format_ = GraphicFormat::unknown;
};

int TicketGeometry::page_width() const { return page_dots(length_inches, dots_per_inch); }
int TicketGeometry::page_height() const { return page_dots(width_inches, dots_per_inch); }

std::optional<std::string> size_beyond_printer(const TicketGeometry& geometry) {
  if (geometry.length_inches <= largest_ticket_inches && geometry.width_inches <= largest_ticket_inches) {
    return std::nullopt;
  }
  auto inches = [](double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  };
  return "a ticket of " + inches(geometry.length_inches) + " x " + inches(geometry.width_inches) +
         " inches is beyond what a ticket printer prints (at most " + inches(largest_ticket_inches) +
         " inches each way)";
}

TicketGeometry geometry_of(const Form& form) {
  TicketGeometry g;
  g.dots_per_inch = PrinterModel::dots_per_inch(form.setting(Setting::dpi));
  g.length_inches = val(form.setting(Setting::tlength));
  g.width_inches = val(form.setting(Setting::twidth));
  return g;
}

RenderResult render_job(std::string_view job, const TicketGeometry& geometry) {
  return Renderer(geometry).run(parse_job(job));
}

RenderResult render_ticket(std::string_view job, std::size_t index, const TicketGeometry& geometry) {
  return Renderer(geometry).run(parse_ticket(job, index));
}

TicketStream::TicketStream(const TicketGeometry& geometry) : renderer_(std::make_unique<Renderer>(geometry)) {}
TicketStream::~TicketStream() = default;

RenderResult TicketStream::push(std::string_view bytes) {
  splitter_.push(bytes);
  renderer_->feed(splitter_.take());
  return renderer_->take();
}

RenderResult TicketStream::finish() {
  renderer_->feed(splitter_.finish());
  return renderer_->finish();
}

}  // namespace karvel::render
