#pragma once
// The preview: each repaint request runs the paint pass (the first copy
// alone), checks and grades copy 1, shows the finding markers, keeps the
// code pane `hcode` on the code of every copy without making it, and says
// on the status line when more copies are asked for than a pass makes. It
// also holds the printed view (View → "Printed Ticket"), dragging slots on
// the preview and the position readout.

#include <QObject>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "check/ticket_finding.h"
#include "form/rgb.h"
#include "grade/ticket_grades.h"
#include "pass/paint_pass.h"
#include "stock/stock.h"

namespace karvel {

class FindingMarkers;
class PositionReadout;
class PrintedView;
class SlotDrag;
class WindowParts;

class PreviewFeature : public QObject {
  Q_OBJECT

 public:
  // `socketState` is the printer socket as the paint pass sees it.
  PreviewFeature(WindowParts& parts, std::function<SocketState()> socketState, QObject* parent = nullptr);
  ~PreviewFeature() override;

  // The form's repaint request: the pass runs now; Qt merges the repaints
  // of a burst of requests into one.
  void repaintRequest();

  // The last pass: the first copy's print text and ticket code, and how
  // many copies the job has (see paint_first_copy_into).
  const PaintResult& lastPaint() const { return lastPaint_; }
  // Paint passes run since the window was made.
  int passCount() const { return passCount_; }
  // The whole ticket code of the form as it is now, every copy, built
  // when asked: what `hcode` shows in full.
  std::string ticketCode() const;

  // The keep-clear areas of the form's stock, which the checks find print in.
  void setKeepClear(std::vector<stock::KeepClearArea> areas) { keepClear_ = std::move(areas); }

  PrintedView* printedView() const { return printedView_; }
  FindingMarkers* findingMarkers() const { return findingMarkers_; }
  SlotDrag* slotDrag() const { return slotDrag_; }
  PositionReadout* positionReadout() const { return positionReadout_; }
  // Copy 1's symbols as graded after the last paint pass.
  const std::vector<grade::SlotGrade>& gradesOfFirstCopy() const { return graded_.grades; }
  // The grades the finding markers carry: copy 1's, or while the printed
  // view shows a later copy, that copy's, graded when it is shown.
  std::vector<grade::SlotGrade> gradesOfShownCopy();

 public slots:
  // The copy count changed: the printed view steps through as many copies
  // as are typed, though the count has no rule of its own.
  void copiesTyped();

 signals:
  // Each pass's colour of the printer address.
  void addressColour(Rgb colour);

 private:
  void addSlotDrag();
  void runPaintPass();
  std::vector<check::TicketFinding> checkLastPass() const;
  const std::vector<grade::SlotGrade>& gradeLastPass();
  void showMarkers();
  void refreshCodePane();
  void showCopiesCap();

  WindowParts& parts_;
  Form& form_;
  std::function<SocketState()> socketState_;
  PaintResult lastPaint_;
  PrintedView* printedView_ = nullptr;
  FindingMarkers* findingMarkers_ = nullptr;
  SlotDrag* slotDrag_ = nullptr;
  PositionReadout* positionReadout_ = nullptr;

  // The ticket code `hcode` was last given, known without making it: the
  // code of the first two copies and the last, the number of copies and
  // the numbers that change from copy to copy. `hcode` reads the rest of
  // the code from the form, copy by copy, as it is scrolled to.
  struct CodeKey {
    std::size_t hash = 0;
    std::size_t size = 0;
    bool operator==(const CodeKey&) const = default;
  };
  CodeKey codeKey() const;
  int copiesMade() const;
  CodeKey shownCode_;
  // The symbols of copy 1 as last graded, and what they were graded from:
  // a pass that leaves copy 1 as it was grades nothing again.
  struct GradedCopy {
    std::size_t hash = 0;
    std::size_t size = SIZE_MAX;
    std::vector<grade::SlotGrade> grades;
  };
  GradedCopy graded_;
  // A symbol's remedy grades it again with other w: worked out once the
  // form rests, so a burst of keystrokes or undos grades each copy once.
  void addRemedies();
  QTimer remedies_;
  std::vector<check::TicketFinding> findings_;  // of the last pass drawn
  QTimer codeRefresh_;
  int passCount_ = 0;
  std::vector<stock::KeepClearArea> keepClear_;
};

}  // namespace karvel
