#include "cli/draw/render_command.h"

#include <CLI/CLI.hpp>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include "render/ticket_size.h"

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
  const auto size = render::parse_ticket_size(options.size);
  if (!size) throw bad();
  render::TicketGeometry geometry;
  geometry.length_inches = size->length_inches;
  geometry.width_inches = size->width_inches;
  if (options.dpi != "200" && options.dpi != "300") {
    throw CliError("--dpi '" + options.dpi + "' is not a resolution of the printer: 200 or 300");
  }
  geometry.dots_per_inch = render::PrinterModel::dots_per_inch(options.dpi);
  if (auto beyond = render::size_beyond_printer(geometry)) throw CliError("--size: " + *beyond);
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

// Every file is written under a temporary name beside its target and
// renamed only once all of them are complete, so a failure on the way
// leaves nothing written.
class OutputFiles {
 public:
  OutputFiles() = default;
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;
  ~OutputFiles() {
    for (const Pending& p : pending_) ::unlink(p.temporary.c_str());
  }

  // A fresh temporary file for `target`, to be written by path.
  std::string add(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary = folder + "." + name + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw CliError("cannot write '" + target + "': " + std::strerror(errno) + ": nothing written");
    ::close(fd);
    pending_.push_back({temporary, target});
    return temporary;
  }

  // Every target gets its file; a target that cannot take it (a folder)
  // is found before any is renamed.
  void commit() {
    for (const Pending& p : pending_) {
      struct stat status {};
      if (::stat(p.target.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        throw CliError("cannot write '" + p.target + "': it is a folder: nothing written");
      }
    }
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (::rename(pending_[i].temporary.c_str(), pending_[i].target.c_str()) != 0) {
        const int error = errno;
        // The ones already in place go again, so that nothing is half written.
        for (std::size_t j = 0; j < i; ++j) ::unlink(pending_[j].target.c_str());
        throw CliError("cannot write '" + pending_[i].target + "': " + std::strerror(error) + ": nothing written");
      }
    }
    pending_.clear();
  }

 private:
  struct Pending {
    std::string temporary;
    std::string target;
  };
  std::vector<Pending> pending_;
};

void write_png(const render::Page& page, const std::string& temporary, const std::string& target) {
  QImage image = renderPage(page);
  if (image.isNull() || !image.save(QString::fromStdString(temporary), "PNG")) {
    throw CliError("cannot write image '" + target + "'");
  }
}

// One page per ticket at its true size: one PDF unit per printer dot,
// written as the tickets come.
class PdfFile {
 public:
  PdfFile(const std::string& temporary, const std::string& target, const render::TicketGeometry& geometry)
      : target_(target), writer_(QString::fromStdString(temporary)) {
    writer_.setCreator(QStringLiteral("karvel"));
    writer_.setResolution(geometry.dots_per_inch);
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer_.setPageSize(QPageSize(QSizeF(geometry.length_inches, geometry.width_inches), QPageSize::Inch));
  }

  void add(const render::Page& page) {
    if (pages_ == 0 && !painter_.begin(&writer_)) throw CliError("cannot write PDF '" + target_ + "'");
    if (pages_ > 0) writer_.newPage();
    paintPage(painter_, page);
    ++pages_;
  }

  void finish() {
    if (pages_ == 0) throw CliError("the job prints no ticket: nothing written");
    if (!painter_.end()) throw CliError("cannot write PDF '" + target_ + "'");
  }

 private:
  std::string target_;
  QPdfWriter writer_;
  QPainter painter_;
  int pages_ = 0;
};

void report(const render::Finding& f) { std::fprintf(stderr, "karvel: byte %zu: %s\n", f.offset, f.message.c_str()); }

// How much of the job goes to the renderer at a time: it holds about one
// ticket, whatever the job's length, and what each ticket leaves behind
// is written out or dropped before the next piece.
constexpr std::size_t render_piece = 64 * 1024;

void render_and_write(std::string_view job, const render::TicketGeometry& geometry, const RenderOptions& options) {
  if (auto beyond = render::size_beyond_printer(geometry)) throw CliError(*beyond + ": nothing written");
  if (geometry.page_width() < 1 || geometry.page_height() < 1) throw CliError("the ticket has no size: nothing written");

  qputenv("QT_QPA_PLATFORM", "offscreen");  // drawn offscreen: no display needed
  qInstallMessageHandler(quiet_qt_notes);
  QGuiApplication app(qt_argc, qt_argv);

  OutputFiles files;
  const bool pdf = is_pdf(options.output);
  std::optional<PdfFile> pdf_file;
  if (pdf) pdf_file.emplace(files.add(options.output), options.output, geometry);
  // Without --all only ticket `wanted` is kept, with the findings inside it.
  const std::size_t wanted = static_cast<std::size_t>(options.copy.value_or(1) - 1);
  std::optional<render::Page> kept;
  std::size_t tickets = 0;
  std::size_t wanted_start = wanted == 0 ? 0 : SIZE_MAX;  // offset where ticket `wanted` begins, once known

  auto take = [&](render::RenderResult result) {
    for (render::Page& page : result.pages) {
      const std::size_t index = tickets++;
      if (index + 1 == wanted) wanted_start = page.end;
      if (options.all) {
        if (pdf) {
          pdf_file->add(page);
        } else {
          const std::string target = numbered(options.output, index + 1);
          write_png(page, files.add(target), target);
        }
      } else if (index == wanted) {
        kept = std::move(page);
      }
    }
    for (const render::Finding& f : result.findings) {
      if (options.all || (f.offset >= wanted_start && (!kept || f.offset < kept->end))) report(f);
    }
  };
  render::TicketStream stream(geometry);
  for (std::size_t at = 0; at < job.size() && (options.all || !kept); at += render_piece) {
    take(stream.push(job.substr(at, render_piece)));
  }
  if (options.all || !kept) take(stream.finish());

  if (!options.all && !kept) throw CliError("the job has no ticket " + std::to_string(wanted + 1) + ": nothing written");
  if (options.all && tickets == 0) throw CliError("the job prints no ticket: nothing written");
  if (pdf) {
    if (!options.all) pdf_file->add(*kept);
    pdf_file->finish();
  } else if (!options.all) {
    write_png(*kept, files.add(options.output), options.output);
  }
  files.commit();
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
