/*
 * Builds the "Printer Calibration" dialog, which holds one printer's dot offsets across and down.
 * The printer line edit starts at the offsets-file key derived from the window's address by
 * `offsetKeyOf`. `loadOffset` fills the spin boxes from the stored offset, both on construction
 * and whenever the key is edited. `accept` stores the spin box values under the trimmed key.
 * Printing the calibration ticket is left to whoever listens to `printTicketRequested`.
 */
#include "window/calibration_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

#include "calibration/printer_offset.h"
#include "posix/host_port.h"

namespace karvel {
namespace {

// The printer's name in the offsets file: the address the window sends to
// (the default printer when none is typed) with its port, the printer's
// raw port unless one is given; a queue, or text that is no address, as
// it stands.
QString offsetKeyOf(const QString& address) {
  // Queue names are never parsed as addresses.
  if (address.startsWith(QLatin1String("queue "))) return address;
  const Result<posix::HostPort> read = posix::parse_host_port(posix::printer_host_or_default(address.toStdString()));
  // Text that does not parse as host and port is shown as typed, so the operator can still correct
  // it in the field.
  if (!read) return address;
  // A missing port is filled with `default_printer_port`. An address typed with and without that
  // port therefore gives the same key.
  return QString::fromStdString(posix::host_port_text(read->host, read->port.value_or(posix::default_printer_port)));
}

}  // namespace

CalibrationDialog::CalibrationDialog(const QString& address, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("calibration_dialog"));
  setWindowTitle(tr("Printer Calibration"));
  auto* layout = new QFormLayout(this);
  auto* note = new QLabel(tr("Print the calibration ticket (the button below, or karvel send --calibration-ticket), "
                             "read how far the cross at column 100, row 100 lies from where it prints, and type "
                             "that in. Every job sent to this printer has its positions moved by the offset."));
  note->setWordWrap(true);
  layout->addRow(note);
  printTicket_ = new QPushButton(tr("Print Calibration Ticket"));
  printTicket_->setObjectName(QStringLiteral("calibration_print_ticket"));
  printTicket_->setToolTip(tr("Sends the calibration ticket, at the form's resolution and size, to the printer the "
                              "window prints to; the form stays as it is"));
  // Without this, a focused ticket button could take Enter and send a ticket instead of accepting
  // the dialog.
  printTicket_->setAutoDefault(false);
  layout->addRow(printTicket_);
  connect(printTicket_, &QPushButton::clicked, this, &CalibrationDialog::printTicketRequested);
  printer_ = new QLineEdit(offsetKeyOf(address));
  printer_->setObjectName(QStringLiteral("calibration_printer"));
  layout->addRow(tr("Printer (address:port or \"queue NAME\"):"), printer_);
  across_ = new QSpinBox;
  across_->setObjectName(QStringLiteral("calibration_across"));
  down_ = new QSpinBox;
  down_->setObjectName(QStringLiteral("calibration_down"));
  // Both boxes allow the same symmetric range, so a negative offset moves positions the other way.
  for (QSpinBox* box : {across_, down_}) box->setRange(-calibration::largest_offset, calibration::largest_offset);
  layout->addRow(tr("Across (dots along the ticket):"), across_);
  layout->addRow(tr("Down (dots across the ticket):"), down_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  layout->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CalibrationDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Editing the printer shows that printer's stored offset; a failed lookup leaves the boxes as
  // they were.
  connect(printer_, &QLineEdit::editingFinished, this, &CalibrationDialog::loadOffset);
  // Called last, once both spin boxes exist, because it writes into them.
  loadOffset();
}

QString CalibrationDialog::printerKey() const { return printer_->text().trimmed(); }

void CalibrationDialog::loadOffset() {
  // Trimming makes a key typed with stray spaces match the stored one.
  const Result<calibration::PrinterOffset> offset = calibration::offset_of(printerKey().toStdString());
  if (!offset) return;
  across_->setValue(offset->across);
  down_->setValue(offset->down);
}

void CalibrationDialog::accept() {
  const Result<void> stored = calibration::store_offset(printerKey().toStdString(), {across_->value(), down_->value()});
  // On failure the dialog returns before `QDialog::accept`, so it stays open with the values still
  // typed.
  if (!stored) {
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(stored.error().message));
    return;
  }
  QDialog::accept();
}

}  // namespace karvel
