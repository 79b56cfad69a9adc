/*
 * Implements the preview drawing command. Constructing it binds -o and --size to its fields,
 * check_options turns the size text into size_ before any form exists, and run paints the pass's
 * preview display list into a PNG through write_preview. parse_image_size and write_preview are
 * also usable on their own. Qt is started inside write_preview with a fixed one-entry argument
 * list and a message handler that lets only critical and fatal messages through.
 */
#include "cli/draw/preview_command.h"

#include <CLI/CLI.hpp>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <charconv>
#include <cstdio>
#include <memory>

#include "painter/preview_painter.h"

namespace karvel::cli {
namespace {

// Limit for each side in parse_image_size; with both sides checked, an image has at most 20000 by
// 20000 pixels.
constexpr int max_image_side = 20000;  // pixels: bounds the image's memory

// Qt must not see the tool's own arguments.
int qt_argc = 1;
// A writable array, because argv entries are char* and a string literal is const.
char qt_program[] = "karvel";
char* qt_argv[] = {qt_program, nullptr};

// Qt's notes about the platform (a missing runtime directory, font
// fallbacks) are not the tool's business: standard error carries one line.
void quiet_qt_notes(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // Warnings, info and debug messages are dropped; the rest are printed with the tool's "karvel: "
  // prefix.
  if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "karvel: %s\n", qPrintable(message));
}

class PreviewCommand final : public DrawingCommand {
 public:
  // -o is required, so CLI11 rejects a command line without it before check_options runs.
  explicit PreviewCommand(CLI::App& command) {
    command.add_option("-o,--output", output_, "PNG file to write")->required()->option_text("FILE.png");
    command.add_option("--size", size_text_, "Image size in pixels (default 1333x871)")->option_text("WxH");
  }

  // Without --size, size_text_ keeps "1333x871", which parses to the same values as ImageSize's
  // defaults.
  Result<void> check_options() override {
    Result<ImageSize> size = parse_image_size(size_text_);
    if (!size) return size.error();
    size_ = *size;
    return {};
  }

  // The form is not used: only the pass's preview display list is drawn.
  Result<int> run(Form&, const PaintResult& pass) override {
    if (Result<void> written = write_preview(pass.preview, size_, output_); !written) return written.error();
    return 0;
  }

 private:
  std::string output_;
  std::string size_text_ = "1333x871";
  ImageSize size_;
};

}  // namespace

std::unique_ptr<DrawingCommand> make_preview_command(CLI::App& command) {
  return std::make_unique<PreviewCommand>(command);
}

Result<ImageSize> parse_image_size(std::string_view text) {
  const Error bad{ErrorKind::bad_value, "malformed --size '" + std::string(text) + "': expected WxH, each 1 to " +
                                            std::to_string(max_image_side)};
  // Splits at the first 'x': "20x30x40" leaves "30x40" as the height part, which the lambda
  // rejects because parsing stops before the part's end.
  std::size_t x = text.find('x');
  if (x == std::string_view::npos) return bad;
  // 0 for a part that is not a side's number.
  auto number = [&](std::string_view part) {
    int value = 0;
    // from_chars takes no leading '+' or spaces; "-5" parses but fails value < 1, and an empty
    // part such as the width in "x600" gives an error, so both become 0.
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || ptr != part.data() + part.size() || value < 1 || value > max_image_side) return 0;
    return value;
  };
  // "800x600" gives width 800 and height 600; a 0 in either side means that part failed.
  const ImageSize size{number(text.substr(0, x)), number(text.substr(x + 1))};
  if (size.width == 0 || size.height == 0) return bad;
  return size;
}

Result<void> write_preview(const DisplayList& preview, ImageSize size, const std::string& path) {
  // No display is needed: the image is drawn offscreen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quiet_qt_notes);
  // The application exists only for this call; rendering and saving both run while it does.
  QGuiApplication app(qt_argc, qt_argv);
  installPreviewFontSubstitutions();
  QImage image = renderPreview(preview, QSize(size.width, size.height));
  // A null image and a failed save are both reported as write_failed, naming the path as given.
  if (image.isNull() || !image.save(QString::fromStdString(path), "PNG")) {
    return Error{ErrorKind::write_failed, "cannot write preview image '" + path + "'"};
  }
  return {};
}

}  // namespace karvel::cli
