#include "window/preview_feature.h"

#include <QAction>
#include <QLabel>
#include <algorithm>
#include <memory>

#include "check/ticket_check.h"
#include "encoders/serial_numbers.h"
#include "form/form.h"
#include "form/val.h"
#include "grade/grade_remedy.h"
#include "window/code_pane.h"
#include "window/finding_markers.h"
#include "window/menu_bar.h"
#include "window/position_readout.h"
#include "window/printed_view.h"
#include "window/slot_drag.h"
#include "window/ticket_surface.h"
#include "window/window_parts.h"

namespace karvel {

PreviewFeature::PreviewFeature(WindowParts& parts, std::function<SocketState()> socketState, QObject* parent)
    : QObject(parent), parts_(parts), form_(parts.form), socketState_(std::move(socketState)) {
  parts_.surface->setDisplayList(&lastPaint_.preview);
  printedView_ = new PrintedView(parts_.surface, this);
  // Copies typed while the view was hidden ran no pass (the count has no
  // rule of its own), and a PRINT since took the last pass's print text:
  // the view is shown from a fresh pass, so it steps through the copies typed.
  connect(parts_.menus->printedTicket(), &QAction::toggled, this, [this](bool shown) {
    if (shown) form_.request_repaint();
    printedView_->setShown(shown);
  });
  findingMarkers_ = new FindingMarkers(parts_.surface, parts_.controls);
  connect(printedView_, &PrintedView::copyShown, this, &PreviewFeature::showMarkers);

  // A burst of passes refreshes the code pane once.
  codeRefresh_.setSingleShot(true);
  codeRefresh_.setInterval(0);
  connect(&codeRefresh_, &QTimer::timeout, this, &PreviewFeature::refreshCodePane);
  remedies_.setSingleShot(true);
  remedies_.setInterval(100);
  connect(&remedies_, &QTimer::timeout, this, &PreviewFeature::addRemedies);
  addSlotDrag();
}

// The code `hcode` reads goes with the form's passes.
PreviewFeature::~PreviewFeature() {
  printedView_->disconnect(this);
  parts_.controls.hcode->forgetCode();
  parts_.surface->setDisplayList(nullptr);
}

// Left of the printed view's zoom and copy stepper, clear of both.
void PreviewFeature::addSlotDrag() {
  auto* readout = new QLabel(parts_.surface);
  readout->setObjectName(QStringLiteral("position_readout"));
  readout->setGeometry(660, 424, 215, 18);
  QFont font = readout->font();
  font.setPointSize(9);
  readout->setFont(font);
  slotDrag_ = new SlotDrag(form_, *parts_.history, parts_.controls, parts_.surface, readout);
  positionReadout_ = new PositionReadout(parts_.controls, readout, this);
}

void PreviewFeature::copiesTyped() {
  if (printedView_->isShown()) form_.request_repaint();
}

// The repaint request: invalidate `img`, run the paint pass now
// and have the surface repainted. Qt merges the repaints of a burst of
// requests into one, so typing never waits for pixels it cannot see.
void PreviewFeature::repaintRequest() {
  parts_.controls.img->update();
  runPaintPass();
  printedView_->follow(lastPaint_, form_);
  // After the view followed: the grades may be of the copy it shows.
  if (lastPaint_.drawn) showMarkers();
  if (slotDrag_) slotDrag_->followForm();  // undo, redo and Open move slots too
  parts_.surface->update();
}

void PreviewFeature::runPaintPass() {
  ++passCount_;
  // The first copy alone: no keystroke makes every copy.
  paint_first_copy_into(form_, socketState_(), lastPaint_);  // reuses the buffers of the last pass
  // Applied once the pass is over; the one write (a scalable font's empty
  // height) fires no rule of its own.
  apply_writes(form_, lastPaint_.writes);
  if (lastPaint_.drawn) {
    findings_ = checkLastPass();
    gradeLastPass();  // copy 1's grades also tell a later copy's symbols by slot
  }
  emit addressColour(lastPaint_.ip_colour);
  showCopiesCap();
  // `hcode` follows when the code changed, or when the operator typed into
  // the pane since; until then it reads nothing of the new code.
  const CodeKey key = codeKey();
  if (key == shownCode_ && !parts_.controls.hcode->edited() && !codeRefresh_.isActive()) return;
  shownCode_ = key;
  parts_.controls.hcode->forgetCode();
  codeRefresh_.start();
}

// The checks read the first copy the pass made rather than encoding it again.
std::vector<check::TicketFinding> PreviewFeature::checkLastPass() const {
  if (lastPaint_.first_copy_size == 0 || lastPaint_.print_info.size() < lastPaint_.first_copy_size) {
    return check::check_ticket(form_, keepClear_);
  }
  const std::string_view firstCopy(lastPaint_.print_info.data(), lastPaint_.first_copy_size);
  return check::check_ticket(form_, firstCopy, lastPaint_.first_copy_slots, keepClear_);
}

// Copy 1's symbols graded at the printer's dots, again only when copy 1,
// where its slots lie in it or the ticket's size and resolution changed.
const std::vector<grade::SlotGrade>& PreviewFeature::gradeLastPass() {
  if (lastPaint_.first_copy_size == 0 || lastPaint_.print_info.size() < lastPaint_.first_copy_size) {
    graded_ = GradedCopy{0, SIZE_MAX, grade::grade_ticket(form_)};
    remedies_.start();
    return graded_.grades;
  }
  const std::string_view firstCopy(lastPaint_.print_info.data(), lastPaint_.first_copy_size);
  std::size_t hash = qHash(QByteArrayView(firstCopy.data(), static_cast<qsizetype>(firstCopy.size())));
  for (const ByteRange& range : lastPaint_.first_copy_slots) hash = qHashMulti(hash, range.begin, range.end);
  for (Setting setting : {Setting::dpi, Setting::tlength, Setting::twidth}) {
    hash = qHashMulti(hash, QByteArrayView(form_.setting(setting).data(), static_cast<qsizetype>(form_.setting(setting).size())));
  }
  if (hash != graded_.hash || firstCopy.size() != graded_.size) {
    graded_ = GradedCopy{hash, firstCopy.size(), grade::grade_ticket(form_, firstCopy, lastPaint_.first_copy_slots)};
    remedies_.start();
  }
  return graded_.grades;
}

// Only a symbol below the least grade is graded again, with other w; the
// form is the one its grades were taken of, as every change grades again
// and starts the wait over.
void PreviewFeature::addRemedies() {
  grade::add_remedies(form_, graded_.grades);
  if (lastPaint_.drawn) showMarkers();
}

std::vector<grade::SlotGrade> PreviewFeature::gradesOfShownCopy() {
  if (!printedView_->isShown() || printedView_->shownCopy() == 0) return graded_.grades;
  const render::Page& page = printedView_->page();
  return grade::slot_grades_of_copy(page.symbols, printedView_->shownCopyGrades(), graded_.grades, page.width,
                                    page.height);
}

// The findings other than grades are always copy 1's.
void PreviewFeature::showMarkers() {
  findingMarkers_->showFindings(findings_, gradesOfShownCopy(),
                                printedView_->isShown() ? printedView_->shownCopy() + 1 : 1);
}

int PreviewFeature::copiesMade() const {
  if (!lastPaint_.drawn || lastPaint_.print_info.empty()) return 0;
  return std::max(copy_count(form_.setting(Setting::copies)) - lastPaint_.copies_left_out, 0);
}

// Identifies the whole ticket code without making it: any copy's code
// follows from the form's slots and the copy's number, so the first
// copies, the last, the count and what counts with the copy tell it.
PreviewFeature::CodeKey PreviewFeature::codeKey() const {
  const std::string& first = lastPaint_.ticket_code;
  std::size_t hash = qHash(QByteArrayView(first.data(), static_cast<qsizetype>(first.size())));
  const int copies = copiesMade();
  if (copies > 1) {
    CopyMaker maker(form_);
    EncodedCopy copy;
    for (int k : {1, 2, copies - 1}) {
      if (k >= copies) continue;
      maker.encode(k, false, copy);
      hash = qHashMulti(hash, k, QByteArrayView(copy.ticket_code.data(), static_cast<qsizetype>(copy.ticket_code.size())));
    }
    for (int i = 0; i < Form::encoded_slot_count; ++i) {
      const FieldSlot& slot = form_.slot(i);
      if (!varies_by_copy(slot.msg, slot.inc)) continue;
      hash = qHashMulti(hash, i, QByteArrayView(slot.msg.data(), static_cast<qsizetype>(slot.msg.size())),
                        QByteArrayView(slot.inc.data(), static_cast<qsizetype>(slot.inc.size())));
    }
  }
  return {hash, static_cast<std::size_t>(copies)};
}

std::string PreviewFeature::ticketCode() const {
  JobCode code(form_, copiesMade());
  std::string text;
  while (code.next(text)) {
  }
  return text;
}

// `hcode` reads the code copy by copy from the form, which every change
// repaints, so the pane is handed a new code before it could read a stale one.
void PreviewFeature::refreshCodePane() {
  auto code = std::make_shared<JobCode>(form_, copiesMade());
  parts_.controls.hcode->showCode([code](std::string& out) { return code->next(out); });
}

// A pass makes at most max_copies copies; more asked for are left out, and
// the status line says so for as long as they are.
void PreviewFeature::showCopiesCap() {
  const bool capped = val(form_.setting(Setting::copies)) > max_copies;
  const QString notice = tr("copies: at most %1 per pass, the rest are left out").arg(max_copies);
  if (capped) {
    parts_.showStatus(notice, StatusTopic::copies);
  } else {
    parts_.clearStatus(StatusTopic::copies);
  }
}

}  // namespace karvel
