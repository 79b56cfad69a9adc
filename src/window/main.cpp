// karvel-viewer: the application `App` with its one window `main`.

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QPushButton>
#include <cstdio>
#include <cstring>
#include <memory>

#include "karvel/version.h"
#include "window/color_scheme.h"
#include "window/file_dialogs.h"
#include "window/main_window.h"
#include "window/ui_language.h"
#include "painter/preview_painter.h"

namespace {

// Answers the restore button's open dialog with the file named on the
// command line, so the file is restored exactly as the button restores one.
class GivenFile : public karvel::FileDialogs {
 public:
  explicit GivenFile(QString path) : path_(std::move(path)) {}
  QString openFileName(const QString&) override { return path_; }
  QString saveFileName(const QString&, const QString&) override { return {}; }

 private:
  QString path_;
};

void restoreGivenFile(karvel::MainWindow& window, const QString& path) {
  QFileInfo file(path);
  if (!file.isFile() || !file.isReadable()) {
    std::fprintf(stderr, "karvel-viewer: cannot read the settings file %s\n", qPrintable(path));
    return;
  }
  window.setFileDialogs(std::make_unique<GivenFile>(file.absoluteFilePath()));
  window.controls().restore->click();
  window.setFileDialogs(std::make_unique<karvel::QtFileDialogs>(&window));
}

// Answered before the application object exists, so it works without a
// display (packaging checks, scripts).
bool asksForVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (asksForVersion(argc, argv)) {
    std::printf("karvel-viewer %s\n", KARVEL_VERSION);
    return 0;
  }
  QApplication app(argc, argv);
  app.setOrganizationName(QStringLiteral("karvel"));  // where QSettings keeps the recent files
  app.setApplicationName(QStringLiteral("karvel viewer"));
  app.setApplicationVersion(QStringLiteral(KARVEL_VERSION));

  QCommandLineParser options;
  options.setApplicationDescription(QStringLiteral("Designs and previews tickets for thermal ticket printers."));
  options.addHelpOption();
  options.addVersionOption();
  options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A settings file to restore after start-up."),
                                QStringLiteral("[file]"));
  const QCommandLineOption language(QStringLiteral("language"),
                                    QStringLiteral("The window's language (de, fr, es or en) instead of the system's."),
                                    QStringLiteral("code"));
  options.addOption(language);
  // Read again by chosenColorScheme; listed here so the parser takes them.
  options.addOption({QStringLiteral("dark"), QStringLiteral("Dark window colours, whatever the desktop's scheme.")});
  options.addOption({QStringLiteral("light"), QStringLiteral("Light window colours, whatever the desktop's scheme.")});
  options.process(app);

  karvel::installTranslations(karvel::chosenLocale(options.value(language)));
  karvel::applyColorScheme(karvel::chosenColorScheme(app.arguments()));

  karvel::installPreviewFontSubstitutions();
  karvel::MainWindow window;
  window.open();
  // After the start-up defaults, as if the operator pressed "restore".
  if (!options.positionalArguments().isEmpty()) restoreGivenFile(window, options.positionalArguments().constFirst());
  // Closing the window, "E&xit" or the application's close event end the
  // event loop with status 0.
  return app.exec();
}
