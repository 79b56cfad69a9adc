/*
 * Builds a non-modal report dialog with a wrapping summary label and a read-only, unwrapped text
 * box holding one line per item. The text box is hidden when there are no items, and a Close
 * button rejects the dialog.
 */
#include "window/import_report_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace karvel {

ImportReportDialog::ImportReportDialog(const QString& summary, const QStringList& lines, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("import_report"));
  setWindowTitle(tr("Import Printer Code"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  summary_ = new QLabel(summary, this);
  summary_->setWordWrap(true);
  layout->addWidget(summary_);
  lines_ = new QPlainTextEdit(this);
  lines_->setObjectName(QStringLiteral("import_report_lines"));
  lines_->setReadOnly(true);
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  lines_->setPlainText(lines.join(QLatin1Char('\n')));
  lines_->setVisible(!lines.isEmpty());
  layout->addWidget(lines_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // With no lines only the summary shows, so the dialog opens at 640 by 120 instead of 640 by 360.
  resize(640, lines.isEmpty() ? 120 : 360);
}

QString ImportReportDialog::summary() const { return summary_->text(); }

QStringList ImportReportDialog::lines() const {
  // An empty box gives an empty list rather than the single empty string that split would return.
  return lines_->toPlainText().isEmpty() ? QStringList() : lines_->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace karvel
