#include "cli/render_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "cli/cli_error.h"
#include "cli/commands.h"
#include "cli/file_bytes.h"
#include "cli/form_options.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "raster/pdf_file.h"
#include "raster/png_file.h"
#include "render/printer_model.h"
#include "render/ticket_size.h"

namespace karvel::cli {
namespace {

// How much of the job the renderer takes at a time when every ticket is
// drawn, so a long serial run is drawn in the memory of one ticket.
constexpr std::size_t render_piece_bytes = 1 << 16;

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool is_pdf(const std::string& path) { return ends_with(path, ".pdf") || ends_with(path, ".PDF"); }

// Refused before anything is read or drawn.
void require_drawable(const render::TicketGeometry& geometry) {
  if (auto beyond = render::size_beyond_printer(geometry)) throw CliError(*beyond + ": nothing written");
  if (geometry.page_width() < 1 || geometry.page_height() < 1) throw CliError("the ticket has no size: nothing written");
}

// "LxW" in inches, each above 0.
render::TicketGeometry geometry_from(const RenderCommandOptions& options) {
  const auto size = render::parse_ticket_size(options.size);
  if (!size) {
    throw CliError("malformed --size '" + options.size + "': expected LENGTHxWIDTH in inches, such as 6.0x3.25");
  }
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

std::string job_bytes(const RenderCommandOptions& options) { return read_job_input(options.job); }

}  // namespace

std::string read_job_input(const std::string& path) {
  if (path == "-") return read_standard_input();
  return value_or_stop(read_file(path, "job file", max_print_bytes));
}

namespace {

// FILE.png → FILE-3.png: one image per ticket.
std::string numbered(const std::string& path, std::size_t number) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_extension ? path.substr(0, dot) : path;
  const std::string extension = has_extension ? path.substr(dot) : std::string(".png");
  return stem + "-" + std::to_string(number) + extension;
}

// The findings' lines on standard error, written in blocks: a job of
// millions of bad tags would otherwise cost a system call a line. What is
// held goes out when the lines go, an error's unwinding included, so it
// comes before the error's own line.
class FindingLines {
 public:
  FindingLines() = default;
  FindingLines(const FindingLines&) = delete;
  FindingLines& operator=(const FindingLines&) = delete;
  ~FindingLines() { flush(); }

  void add(const render::Finding& f) {
    text_.append("karvel: byte ").append(std::to_string(f.offset)).append(": ").append(f.message).append(1, '\n');
    if (text_.size() >= block) flush();
  }
  template <typename Findings>
  void add_all(const Findings& findings) {
    for (const render::Finding& f : findings) add(f);
  }
  void flush() {
    if (!text_.empty()) std::fwrite(text_.data(), 1, text_.size(), stderr);
    text_.clear();
  }

 private:
  static constexpr std::size_t block = 64 * 1024;
  std::string text_;
};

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

// Where the drawn tickets go: numbered PNG files, one PNG, or PDF pages,
// each under a temporary name until every one is written.
class TicketFiles {
 public:
  TicketFiles(const RenderCommandOptions& options, const render::TicketGeometry& geometry)
      : options_(options), dots_per_inch_(geometry.dots_per_inch) {
    if (is_pdf(options.output)) {
      pdf_.emplace(files_.add(options.output), geometry.length_inches, geometry.width_inches, geometry.dots_per_inch);
    }
  }

  void add(const render::Page& page) {
    const raster::PageRaster picture = raster::rasterise(page);
    FindingLines().add_all(picture.findings);
    ++count_;
    if (pdf_) {
      stop_on_error(pdf_->add_page(picture));
      return;
    }
    const std::string target = options_.all ? numbered(options_.output, count_) : options_.output;
    if (const Result<void> written = raster::write_png(files_.add(target), picture, dots_per_inch_); !written) {
      throw CliError(Error{written.error().kind, "cannot write image '" + target + "'"});
    }
  }

  void finish() {
    if (count_ == 0) throw CliError("the job prints no ticket: nothing written");
    if (pdf_) {
      stop_on_error(pdf_->finish());
    }
    files_.commit();
  }

 private:
  const RenderCommandOptions& options_;
  int dots_per_inch_;
  OutputFiles files_;
  std::optional<raster::PdfFile> pdf_;
  std::size_t count_ = 0;
};

// `shift` moves the findings' offsets from `job` to where they lie in the
// whole job when `job` holds a copy by itself.
void render_and_write(std::string_view job, const render::TicketGeometry& geometry,
                      const RenderCommandOptions& options, std::int64_t shift = 0) {
  require_drawable(geometry);
  if (!options.all) {
    // Read piece by piece up to the wanted ticket: only that one is kept,
    // with the findings that lie inside it.
    const std::size_t wanted = static_cast<std::size_t>(options.copy.value_or(1) - 1);
    std::optional<render::Page> kept;
    std::size_t tickets = 0;
    std::size_t wanted_start = wanted == 0 ? 0 : SIZE_MAX;  // offset where ticket `wanted` begins, once known
    FindingLines lines;
    auto take = [&](render::RenderResult result) {
      for (render::Page& page : result.pages) {
        const std::size_t index = tickets++;
        if (index + 1 == wanted) wanted_start = page.end;
        if (index == wanted) kept = std::move(page);
      }
      for (render::Finding& f : result.findings) {
        if (f.offset < wanted_start || (kept && f.offset >= kept->end)) continue;
        f.offset = static_cast<std::size_t>(static_cast<std::int64_t>(f.offset) + shift);
        lines.add(f);
      }
    };
    render::TicketStream stream(geometry);
    for (std::size_t at = 0; at < job.size() && !kept; at += render_piece_bytes) {
      take(stream.push(job.substr(at, render_piece_bytes)));
    }
    if (!kept) take(stream.finish());
    lines.flush();
    if (!kept) throw CliError("the job has no ticket " + std::to_string(wanted + 1) + ": nothing written");
    TicketFiles files(options, geometry);
    files.add(*kept);
    files.finish();
    return;
  }
  // Every ticket, drawn and written as the renderer completes it.
  TicketFiles files(options, geometry);
  render::TicketStream stream(geometry);
  FindingLines lines;
  auto take = [&files, &lines](render::RenderResult result) {
    lines.add_all(result.findings);
    if (!result.pages.empty()) lines.flush();  // before the pictures' own lines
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
                     "at most 10 each way)")
      ->option_text("LxW");
}

std::optional<int> run_render_job(const RenderCommandOptions& options) {
  if (options.job.empty()) return std::nullopt;
  const render::TicketGeometry geometry = geometry_from(options);
  render_and_write(job_bytes(options), geometry, options);
  return 0;
}

int run_render(Form& form, const FormOptions& form_options, const RenderCommandOptions& options) {
  auto require_whole_job = [](const PaintResult& pass) {
    if (pass.copies_left_out == 0) return;
    throw CliError("the print text would pass 1 GiB: " + std::to_string(pass.copies_left_out) +
                   " copies left out, nothing written");
  };
  if (options.all) {
    const PaintResult pass = run_pass(form, form_options);
    require_whole_job(pass);
    render_and_write(pass.print_info, render::geometry_of(form), options);
    return 0;
  }
  // One ticket: made by itself, after the copies whose printer state it
  // inherits, never after all the copies before it.
  PaintResult first;
  paint_first_copy_into(form, SocketState{form_options.connected, form.setting(Setting::ip_address)}, first);
  apply_writes(form, first.writes);
  require_whole_job(first);
  const render::TicketGeometry geometry = render::geometry_of(form);
  require_drawable(geometry);
  const int wanted = options.copy.value_or(1) - 1;
  const int copies = first.print_info.empty() ? 0 : copy_count(form.setting(Setting::copies));
  if (wanted >= copies) throw CliError("the job has no ticket " + std::to_string(wanted + 1) + ": nothing written");
  const CopyJob copy = copy_job(form, wanted);
  RenderCommandOptions alone = options;
  alone.copy = static_cast<int>(copy.ticket) + 1;
  render_and_write(copy.bytes, geometry, alone,
                   static_cast<std::int64_t>(copy.job_offset) - static_cast<std::int64_t>(copy.start));
  return 0;
}


namespace {

// `karvel render`: the form's print text, or with --job any job's bytes.
class RenderCommand final : public Command {
 public:
  explicit RenderCommand(CLI::App& render) {
    add_render_options(render, options_);
    add_form_options(render, form_options_);
  }

  Result<int> run() override {
    if (std::optional<int> status = run_render_job(options_)) return *status;
    Form form = build_form(form_options_);
    require_copies_within_cap(form);
    return run_render(form, form_options_, options_);
  }

 private:
  RenderCommandOptions options_;
  FormOptions form_options_;
};

}  // namespace

std::unique_ptr<Command> make_render_command(CLI::App& subcommand) {
  return std::make_unique<RenderCommand>(subcommand);
}

}  // namespace karvel::cli
