#pragma once
// The file dialogs behind "save", "restore" and "get graphics", as a seam:
// the window asks this interface, tests hand the window a fake. An empty
// name means the operator cancelled.

#include <QObject>
#include <QString>

class QWidget;

namespace karvel {

// What each open dialog offers, one home for each kind of file.
inline QString settingsFileFilter() { return QStringLiteral("Text files (*.txt *.TXT);;All files (*)"); }
inline QString graphicsFileFilter() { return QStringLiteral("Images (*.bmp *.BMP *.pcx *.PCX);;All files (*)"); }
inline QString dataFileFilter() {
  return QStringLiteral(
      "Data sources (*.csv *.CSV *.ods *.xlsx *.sqlite *.sqlite3 *.db);;CSV files (*.csv *.CSV);;"
      "Spreadsheets (*.ods *.xlsx);;SQLite databases (*.sqlite *.sqlite3 *.db);;All files (*)");
}
// The save dialog's title says what a settings file leaves out, so no one
// expects copies or increments back from it.
inline QString settingsSaveCaption() {
  return QObject::tr("Save Form (copies, increments and the printer address are not saved in the file)");
}

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  virtual QString openFileName(const QString& filter) = 0;
  // `caption` titles the dialog.
  virtual QString saveFileName(const QString& suggested, const QString& caption) = 0;
};

// The platform's dialogs (QFileDialog), parented to the window; each opens
// in the folder last used for its kind of file.
class QtFileDialogs : public FileDialogs {
 public:
  explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
  QString openFileName(const QString& filter) override;
  QString saveFileName(const QString& suggested, const QString& caption) override;

 private:
  QWidget* parent_;
};

}  // namespace karvel
