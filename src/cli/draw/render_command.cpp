#include "cli/draw/render_command.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_error.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "form/val.h"
#include "painter/page_painter.h"
#include "pass/paint_pass.h"
#include "render/job_renderer.h"
#include "render/printer_model.h"

namespace karvel::cli {
namespace {

struct RenderOptions {
  std::string output;       // FILE.png or FILE.pdf
  std::optional<int> copy;  // from 1; the first ticket when not given
  bool all = false;
  std::string job;          // a job file, or "-" for standard input; empty: the form's print text
  std::string dpi = "200";  // as the form's resolution box: "200" (203 dpi) or "300" (305 dpi)
  std::string size = "6.0x3.25";  // inches, ticket length x ticket width (the page as it lies)
};

// Qt must not see the tool's own arguments.
int qt_argc = 1;
char qt_program[] = "karvel";
char* qt_argv[] = {qt_program, nullptr};

void quiet_qt_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "karvel: %s\n", qPrintable(message));
}

constexpr double largest_ticket_inches = 98;  // the renderer's page stops at 20000 dots anyway

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool is_pdf(const std::string& path) {
  return ends_with(path, ".pdf") || ends_with(path, ".PDF");
}

// "LxW" in inches, each above 0.
render::TicketGeometry geometry_from(const RenderOptions& options) {
  auto bad = [&] {
    return CliError("malformed --size '" + options.size + "': expected LENGTHxWIDTH in inches, such as 6.0x3.25");
  };
  const std::size_t x = options.size.find('x');
  if (x == std::string::npos) throw bad();
  auto inches = [&](std::string_view part) {
    double value = 0;
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || ptr != part.data() + part.size() || !(value > 0) || value > largest_ticket_inches) {
      throw bad();
    }
    return value;
  };
  render::TicketGeometry geometry;
  geometry.length_inches = inches(std::string_view(options.size).substr(0, x));
  geometry.width_inches = inches(std::string_view(options.size).substr(x + 1));
  if (options.dpi != "200" && options.dpi != "300") {
    throw CliError("--dpi '" + options.dpi + "' is not a resolution of the printer: 200 or 300");
  }
  geometry.dots_per_inch = render::PrinterModel::dots_per_inch(options.dpi);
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

std::string job_bytes(const RenderOptions& options) {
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

void write_png(const render::Page& page, const std::string& path) {
  QImage image = renderPage(page);
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG")) {
    throw CliError("cannot write image '" + path + "'");
  }
}

// One page per ticket at its true size: one PDF unit per printer dot.
void write_pdf(const std::vector<render::Page>& pages, const render::TicketGeometry& geometry, const std::string& path) {
  if (pages.empty()) throw CliError("the job prints no ticket: nothing written");
  QPdfWriter writer(QString::fromStdString(path));
  writer.setCreator(QStringLiteral("karvel"));
  writer.setResolution(geometry.dots_per_inch);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QSizeF(geometry.length_inches, geometry.width_inches), QPageSize::Inch));
  QPainter painter;
  if (!painter.begin(&writer)) throw CliError("cannot write PDF '" + path + "'");
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    paintPage(painter, pages[i]);
  }
  if (!painter.end()) throw CliError("cannot write PDF '" + path + "'");
}

void report(const std::vector<render::Finding>& findings) {
  for (const render::Finding& f : findings) {
    std::fprintf(stderr, "karvel: byte %zu: %s\n", f.offset, f.message.c_str());
  }
}


void render_and_write(const std::string& job, const render::TicketGeometry& geometry, const RenderOptions& options) {
  if (geometry.page_width() < 1 || geometry.page_height() < 1) throw CliError("the ticket has no size: nothing written");

  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawn offscreen: no display needed
  qInstallMessageHandler(quiet_qt_notes);
  QGuiApplication app(qt_argc, qt_argv);

  render::RenderResult result;
  if (options.all) {
    result = render::render_job(job, geometry);
  } else {
    const std::size_t index = static_cast<std::size_t>(options.copy.value_or(1) - 1);
    result = render::render_ticket(job, index, geometry);
    if (result.pages.empty()) {
      report(result.findings);
      throw CliError("the job has no ticket " + std::to_string(index + 1) + ": nothing written");
    }
  }
  report(result.findings);
  if (is_pdf(options.output)) {
    write_pdf(result.pages, geometry, options.output);
  } else if (options.all) {
    if (result.pages.empty()) throw CliError("the job prints no ticket: nothing written");
    for (std::size_t i = 0; i < result.pages.size(); ++i) write_png(result.pages[i], numbered(options.output, i + 1));
  } else {
    write_png(result.pages.front(), options.output);
  }
}

class RenderCommand final : public DrawingCommand {
 public:
  explicit RenderCommand(CLI::App& command) {
    command.add_option("-o,--output", options_.output, "PNG or PDF file to write (by its extension)")
        ->required()
        ->option_text("FILE.png|FILE.pdf");
    CLI::Option* copy =
        command.add_option("--copy", options_.copy, "Render only this ticket (from 1; default 1)")->option_text("K");
    copy->check(CLI::Range(1, 1'000'000'000));
    command.add_flag("--all", options_.all, "Every ticket: FILE-1.png, FILE-2.png... or one PDF page each")
        ->excludes(copy);
    command.add_option("--job", options_.job, "Render these job bytes instead of the form's (- for standard input)")
        ->option_text("FILE|-");
    command.add_option("--dpi", options_.dpi, "With --job: the printer's resolution, 200 or 300 (default 200)")
        ->option_text("D");
    command.add_option("--size", options_.size,
                       "With --job: ticket length x width in inches, the page as it lies (default 6.0x3.25)")
        ->option_text("LxW");
  }

  // With --job the form plays no part: its geometry is checked before
  // anything is read.
  void check_options() override {
    if (!options_.job.empty()) job_geometry_ = geometry_from(options_);
  }

  std::optional<int> run_without_form() override {
    if (options_.job.empty()) return std::nullopt;
    render_and_write(job_bytes(options_), job_geometry_, options_);
    return 0;
  }

  int run(Form& form, const PaintResult& pass) override {
    if (pass.copies_left_out > 0) {
      throw CliError("the print text would pass 1 GiB: " + std::to_string(pass.copies_left_out) +
                     " copies left out, nothing written");
    }
    render_and_write(pass.print_info, render::geometry_of(form), options_);
    return 0;
  }

 private:
  RenderOptions options_;
  render::TicketGeometry job_geometry_;
};

}  // namespace

std::unique_ptr<DrawingCommand> make_render_command(CLI::App& command) {
  return std::make_unique<RenderCommand>(command);
}

}  // namespace karvel::cli
