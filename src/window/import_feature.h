#pragma once
// File → "Import Printer Code…": a job file's first ticket becomes the
// form, as one step of the form history, once unsaved changes are settled.
// The form's resolution and ticket size are the ticket the job is read
// for; copies and increments inferred from the tickets are set directly.

#include <QObject>

namespace karvel {

class FilesFeature;
class Form;
class ImportReportDialog;
class WindowParts;

class ImportFeature : public QObject {
  Q_OBJECT

 public:
  ImportFeature(WindowParts& parts, FilesFeature& files, QObject* parent = nullptr);

  // Asks for a job file and makes its first ticket the form; returns the
  // report of what was not imported, open, or null when there is nothing
  // to report or nothing was imported.
  ImportReportDialog* importPrinterCode();

 private:
  WindowParts& parts_;
  Form& form_;
  FilesFeature& files_;
};

}  // namespace karvel
