#pragma once
// What File → "Import Printer Code…" could not bring into the form, one
// line each with its byte offset, the serial numbers it inferred, and
// whether the imported form prints the ticket as the job does. Opens
// without blocking the window; the form is already replaced.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;

namespace karvel {

class ImportReportDialog : public QDialog {
  Q_OBJECT

 public:
  ImportReportDialog(const QString& summary, const QStringList& lines, QWidget* parent = nullptr);

  QString summary() const;
  QStringList lines() const;

 private:
  QLabel* summary_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;
};

}  // namespace karvel
