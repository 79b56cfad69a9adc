#include "cli/render_command.h"

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/cli_error.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "raster/pdf_file.h"
#include "raster/png_file.h"
#include "render/printer_model.h"

namespace karvel::cli {
namespace {

// Each way; a larger "ticket" is a typo, and its dots would take gigabytes.
constexpr double largest_ticket_inches = 40;
// How much of the job the renderer takes at a time when every ticket is
// drawn, so a long serial run is drawn in the memory of one ticket.
constexpr std::size_t render_piece_bytes = 1 << 16;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool is_pdf(const std::string& path) { return ends_with(path, ".pdf") || ends_with(path, ".PDF"); }

std::string inches_text(double inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", inches);
  return text;
}

// Refused before anything is read or drawn.
void require_drawable(const render::TicketGeometry& geometry) {
  if (geometry.length_inches > largest_ticket_inches || geometry.width_inches > largest_ticket_inches) {
    throw CliError("a ticket of " + inches_text(geometry.length_inches) + "x" + inches_text(geometry.width_inches) +
                   " inches is larger than any ticket (at most " + inches_text(largest_ticket_inches) +
                   " inches each way): nothing written");
  }
  if (geometry.page_width() < 1 || geometry.page_height() < 1) throw CliError("the ticket has no size: nothing written");
}

// "LxW" in inches, each above 0.
render::TicketGeometry geometry_from(const RenderCommandOptions& options) {
  auto bad = [&] {
    return CliError("malformed --size '" + options.size + "': expected LENGTHxWIDTH in inches, such as 6.0x3.25");
  };
  const std::size_t x = options.size.find('x');
  if (x == std::string::npos) throw bad();
  auto inches = [&](std::string_view part) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || ptr != part.data() + part.size() || !(value > 0)) throw bad();
    return value;
  };
  render::TicketGeometry geometry;
  geometry.length_inches = inches(std::string_view(options.size).substr(0, x));
  geometry.width_inches = inches(std::string_view(options.size).substr(x + 1));
  if (options.dpi != "200" && options.dpi != "300") {
    throw CliError("--dpi '" + options.dpi + "' is not a resolution of the printer: 200 or 300");
  }
  geometry.dots_per_inch = render::PrinterModel::dots_per_inch(options.dpi);
  if (geometry.length_inches > largest_ticket_inches || geometry.width_inches > largest_ticket_inches) {
    throw CliError("--size '" + options.size + "' is larger than any ticket: at most " +
                   inches_text(largest_ticket_inches) + " inches each way");
  }
  return geometry;
}

std::string read_standard_input() {
  std::string bytes;
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, stdin)) {
    bytes.append(buffer, n);
    if (bytes.size() > max_print_bytes) throw CliError("the job on standard input is larger than 1 GiB");
  }
  if (std::ferror(stdin)) throw CliError("cannot read the job from standard input");
  return bytes;
}

std::string job_bytes(const RenderCommandOptions& options) {
  if (options.job == "-") return read_standard_input();
  FileRead read = read_file(options.job, "job file", max_print_bytes);
  if (!read.ok()) throw CliError(read.error().message);
  return std::move(read.bytes());
}

// FILE.png → FILE-3.png: one image per ticket.
std::string numbered(const std::string& path, std::size_t number) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_extension ? path.substr(0, dot) : path;
  const std::string extension = has_extension ? path.substr(dot) : std::string(".png");
  return stem + "-" + std::to_string(number) + extension;
}

template <typename Findings>
void report(const Findings& findings) {
  for (const render::Finding& f : findings) {
    std::fprintf(stderr, "karvel: byte %zu: %s\n", f.offset, f.message.c_str());
  }
}

// Where the drawn tickets go: numbered PNG files, one PNG, or PDF pages.
class TicketFiles {
 public:
  TicketFiles(const RenderCommandOptions& options, const render::TicketGeometry& geometry)
      : options_(options), dots_per_inch_(geometry.dots_per_inch) {
    if (is_pdf(options.output)) {
      pdf_.emplace(options.output, geometry.length_inches, geometry.width_inches, geometry.dots_per_inch);
    }
  }

  void add(const render::Page& page) {
    const raster::PageRaster picture = raster::rasterise(page);
    report(picture.findings);
    ++count_;
    if (pdf_) {
      if (auto failed = pdf_->add_page(picture)) throw CliError(*failed);
      return;
    }
    const std::string path = options_.all ? numbered(options_.output, count_) : options_.output;
    if (raster::write_png(path, picture, dots_per_inch_)) throw CliError("cannot write image '" + path + "'");
  }

  void finish() {
    if (count_ == 0) throw CliError("the job prints no ticket: nothing written");
    if (pdf_) {
      if (auto failed = pdf_->finish()) throw CliError(*failed);
    }
  }

 private:
  const RenderCommandOptions& options_;
  int dots_per_inch_;
  std::optional<raster::PdfFile> pdf_;
  std::size_t count_ = 0;
};

void render_and_write(std::string_view job, const render::TicketGeometry& geometry,
                      const RenderCommandOptions& options) {
  require_drawable(geometry);
  if (!options.all) {
    const std::size_t index = static_cast<std::size_t>(options.copy.value_or(1) - 1);
    render::RenderResult result = render::render_ticket(job, index, geometry);
    report(result.findings);
    if (result.pages.empty()) throw CliError("the job has no ticket " + std::to_string(index + 1) + ": nothing written");
    TicketFiles files(options, geometry);
    files.add(result.pages.front());
    files.finish();
    return;
  }
  // Every ticket, drawn and written as the renderer completes it.
  TicketFiles files(options, geometry);
  render::TicketStream stream(geometry);
  auto take = [&files](render::RenderResult result) {
    report(result.findings);
    for (const render::Page& page : result.pages) files.add(page);
  };
  for (std::size_t at = 0; at < job.size(); at += render_piece_bytes) {
    take(stream.push(job.substr(at, render_piece_bytes)));
  }
  take(stream.finish());
  files.finish();
}

}  // namespace

void add_render_options(CLI::App& command, RenderCommandOptions& options) {
  command.add_option("-o,--output", options.output, "PNG or PDF file to write (by its extension)")
      ->required()
      ->option_text("FILE.png|FILE.pdf");
  CLI::Option* copy =
      command.add_option("--copy", options.copy, "Render only this ticket (from 1; default 1)")->option_text("K");
  copy->check(CLI::Range(1, 1'000'000'000));
  command.add_flag("--all", options.all, "Every ticket: FILE-1.png, FILE-2.png... or one PDF page each")
      ->excludes(copy);
  command.add_option("--job", options.job, "Render these job bytes instead of the form's (- for standard input)")
      ->option_text("FILE|-");
  command.add_option("--dpi", options.dpi, "With --job: the printer's resolution, 200 or 300 (default 200)")
      ->option_text("D");
  command.add_option("--size", options.size,
                     "With --job: ticket length x width in inches, the page as it lies (default 6.0x3.25, "
                     "at most 40 each way)")
      ->option_text("LxW");
}

std::optional<int> run_render_job(const RenderCommandOptions& options) {
  if (options.job.empty()) return std::nullopt;
  const render::TicketGeometry geometry = geometry_from(options);
  render_and_write(job_bytes(options), geometry, options);
  return 0;
}

int run_render(const Form& form, const PaintResult& pass, const RenderCommandOptions& options) {
  if (pass.copies_left_out > 0) {
    throw CliError("the print text would pass 1 GiB: " + std::to_string(pass.copies_left_out) +
                   " copies left out, nothing written");
  }
  render_and_write(pass.print_info, render::geometry_of(form), options);
  return 0;
}

}  // namespace karvel::cli
