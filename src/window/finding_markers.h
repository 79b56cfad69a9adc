#pragma once
// The ticket checks shown in the window: a small round marker at the end of
// each slot line with a finding (red for an error, amber for a warning),
// its messages as the tooltip, and the count beside the code pane. A slot's
// symbol grade rides on its marker: below B a warning, an error only where
// it will not scan (F) or its bars leave the ticket; the tooltip names the
// grade, the parameter that limits it, what to change for the least grade
// that passes (grade_remedy.h), and the copy graded when it is not copy 1. The markers sit in the
// free strip between `inc` and `hcode`, so no specified control moves.

#include <QObject>
#include <array>
#include <vector>

#include "check/ticket_finding.h"
#include "form/form.h"
#include "grade/ticket_grades.h"

class QLabel;
class QWidget;

namespace karvel {

struct WindowControls;

class FindingMarkers : public QObject {
  Q_OBJECT

 public:
  // The markers are children of `surface`, placed by the slot lines of
  // `controls`.
  FindingMarkers(QWidget* surface, const WindowControls& controls);

  // `grades` are of copy `copy` (from 1).
  void showFindings(const std::vector<check::TicketFinding>& findings,
                    const std::vector<grade::SlotGrade>& grades = {}, int copy = 1);

  QLabel* marker(int slot) const { return markers_.at(static_cast<std::size_t>(slot)); }
  QLabel* count() const { return count_; }

 private:
  std::array<QLabel*, Form::slot_count> markers_{};
  QLabel* count_ = nullptr;
};

}  // namespace karvel
