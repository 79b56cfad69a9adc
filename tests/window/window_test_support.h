#pragma once
// Helpers shared by the window tests: a started window, fake file dialogs,
// the controls reached by name, and the set-up most window tests share
// (WindowFixture).

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "window/file_dialogs.h"
#include "window/files_feature.h"
#include "window/import_feature.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/merge_feature.h"
#include "window/preview_feature.h"
#include "window/printing_feature.h"

namespace karvel::testing {

// Answers the window's dialogs from a queue; an empty answer is a cancel.
// Records what the window asked.
struct FakeDialogs : FileDialogs {
  struct Log {
    QStringList answers;
    QStringList openFilters;
    QStringList saveSuggestions;
    QStringList saveCaptions;
    // The question about unsaved changes: answered from its own queue
    // (Cancel once it is empty), with the form's name recorded.
    QList<UnsavedChoice> unsavedAnswers;
    QStringList unsavedAsked;
  };
  explicit FakeDialogs(std::shared_ptr<Log> log) : log_(std::move(log)) {}
  QString openFileName(const QString& filter) override {
    log_->openFilters << filter;
    return next();
  }
  QString saveFileName(const QString& suggested, const QString& caption) override {
    log_->saveSuggestions << suggested;
    log_->saveCaptions << caption;
    return next();
  }

 private:
  QString next() { return log_->answers.isEmpty() ? QString() : log_->answers.takeFirst(); }
  std::shared_ptr<Log> log_;
};

// The file dialogs and the question about unsaved changes, never a
// message box that would wait for an operator.
inline std::shared_ptr<FakeDialogs::Log> useFakeDialogs(MainWindow& window) {
  auto log = std::make_shared<FakeDialogs::Log>();
  window.setFileDialogs(std::make_unique<FakeDialogs>(log));
  window.fileWork().setUnsavedChangesQuestion([log](const QString& name) {
    log->unsavedAsked << name;
    return log->unsavedAnswers.isEmpty() ? UnsavedChoice::cancel : log->unsavedAnswers.takeFirst();
  });
  return log;
}

// A loopback port nobody listens on: opened here and closed again, so the
// window's start-up connection is refused at once and goes nowhere else.
inline quint16 unusedLoopbackPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  return server.serverPort();
}

// Opens the window as the application does and waits until it has the focus.
inline bool openAndActivate(MainWindow& window) {
  window.open();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

// A fresh window for each test function: on a loopback port nobody listens
// on, answered by the fake dialogs, opened and active, its first pass in
// the code pane; and a scratch folder for the files a test writes. A test
// class derives from it beside QObject, and calls startWindow() from
// init() and stopWindow() from cleanup().
class WindowFixture {
 protected:
  std::unique_ptr<MainWindow> window_;
  std::shared_ptr<FakeDialogs::Log> dialogs_;
  std::unique_ptr<QTemporaryDir> dir_;

  [[nodiscard]] bool startWindow() {
    dir_ = std::make_unique<QTemporaryDir>();
    window_ = std::make_unique<MainWindow>(nullptr, unusedLoopbackPort());
    dialogs_ = useFakeDialogs(*window_);
    if (!openAndActivate(*window_)) return false;
    QCoreApplication::processEvents();  // the first pass reaches `hcode`
    return true;
  }
  void stopWindow() { window_.reset(); }

  const WindowControls& c() const { return window_->controls(); }
  const SlotLine& line(int slot) const { return c().lines[static_cast<std::size_t>(slot)]; }
  QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
  // A menu entry by its object name.
  QAction* menuEntry(const QString& name) const { return window_->menus()->findChild<QAction*>(name); }
};

// Files for the tests to open, and what the window wrote.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A BMP file's first bytes: width at offset 18, height at 22, little-endian.
inline QByteArray bmpFile(quint32 width, quint32 height, int size = 62) {
  QByteArray bytes(size, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  for (int k = 0; k < 4; ++k) {
    if (18 + k < size) bytes[18 + k] = static_cast<char>((width >> (8 * k)) & 0xFF);
    if (22 + k < size) bytes[22 + k] = static_cast<char>((height >> (8 * k)) & 0xFF);
  }
  return bytes;
}

}  // namespace karvel::testing
