#pragma once
// File → "Print Run…": the window's form, with its copies, or every record
// of the open merge data typed into it as the merge prints them, made into
// the tickets of a numbered run and shared out among printers
// (print_run_dialog.h). The tickets are the bytes PRINT would send, cut at
// each ticket's "<p>"; the printers' calibration offsets are not applied,
// as a run sends the same bytes to every printer.

#include <QObject>
#include <QString>

#include "error/result.h"
#include "window/run_worker.h"

namespace karvel {

class MergeFeature;
class PrintRunDialog;
class PrintingFeature;
class WindowParts;

class PrintRunFeature : public QObject {
  Q_OBJECT

 public:
  PrintRunFeature(WindowParts& parts, PrintingFeature& printing, const MergeFeature& merge, QObject* parent = nullptr);
  ~PrintRunFeature() override;

  // Opens the dialog (made on first use) and returns it.
  PrintRunDialog* showDialog();
  // The run's tickets from the form as it is now.
  Result<RunTickets> makeTickets() const;
  QString describeTickets() const;

 private:
  WindowParts& parts_;
  PrintingFeature& printing_;
  const MergeFeature& merge_;
  PrintRunDialog* dialog_ = nullptr;
};

}  // namespace karvel
