#pragma once
// The file dialogs behind "save", "restore" and "get graphics", as a seam:
// the window asks this interface, tests hand the window a fake. An empty
// name means the operator cancelled.

#include <QString>

class QWidget;

namespace karvel {

// What each open dialog offers, one home for each kind of file.
inline QString settingsFileFilter() { return QStringLiteral("Text files (*.txt *.TXT);;All files (*)"); }
inline QString graphicsFileFilter() { return QStringLiteral("Images (*.bmp *.BMP *.pcx *.PCX);;All files (*)"); }
inline QString dataFileFilter() { return QStringLiteral("CSV files (*.csv *.CSV);;All files (*)"); }

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual QString openFileName(const QString& filter) = 0;
  virtual QString saveFileName(const QString& suggested) = 0;
};

// The platform's dialogs (QFileDialog), parented to the window; each opens
// in the folder last used for its kind of file.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  QString openFileName(const QString& filter) override;
  QString saveFileName(const QString& suggested) override;

 private:
  QWidget* parent_;
};

}  // namespace karvel
