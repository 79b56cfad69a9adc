#pragma once
// "Printer Calibration…": a printer's offset across and down in dots, read
// off its calibration ticket ("Print Calibration Ticket" here or in the
// Stock menu, `karvel send --calibration-ticket`), kept in
// the user's configuration folder (calibration/printer_offset.h) for the
// printer named by its address, or a queue as "queue NAME".

#include <QDialog>

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace karvel {

class CalibrationDialog : public QDialog {
  Q_OBJECT

 public:
  // `address` as the ip_address field holds it: the default printer when
  // empty, the printer's raw port unless one is given.
  explicit CalibrationDialog(const QString& address, QWidget* parent = nullptr);

  QLineEdit* printer() const { return printer_; }
  QSpinBox* across() const { return across_; }
  QSpinBox* down() const { return down_; }
  // The offsets file's name of the printer as typed.
  QString printerKey() const;
  QPushButton* printTicket() const { return printTicket_; }

 signals:
  // "Print Calibration Ticket": to the printer the window prints to.
  void printTicketRequested();

 public slots:
  // Keeps the offset and closes; a file it cannot write is said and the
  // dialog stays open.
  void accept() override;

 private:
  void loadOffset();

  QLineEdit* printer_ = nullptr;
  QSpinBox* across_ = nullptr;
  QSpinBox* down_ = nullptr;
  QPushButton* printTicket_ = nullptr;
};

}  // namespace karvel
