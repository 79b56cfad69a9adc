/*
 * Draws a coloured dot per form slot beside its inc field and a summary count above the code pane,
 * all on the window surface. showFindings rebuilds every marker and the count from scratch out of
 * the checker's findings and the symbol grades. A call with nothing in either therefore clears
 * them all. A slot's dot is red when anything there is an error and amber otherwise.
 */
#include "window/finding_markers.h"

#include <QLabel>
#include <QStringList>
#include <optional>

#include "grade/grade_remedy.h"
#include "grade/grade_scale.h"

#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/window_controls.h"

namespace karvel {
namespace {

constexpr int marker_side = 12;  // pixels
constexpr int marker_left = 840;  // right of `inc` and the "increment" header (835), left of `hcode` (990)

QString markerStyle(check::Severity severity) {
  const char* colour = severity == check::Severity::error ? "#d32f2f" : "#f0a000";
  // A radius of half the side turns the square label into a round dot: 12 pixels, radius 6.
  return QStringLiteral("background: %1; border-radius: %2px;").arg(QLatin1String(colour)).arg(marker_side / 2);
}

QString line(const check::TicketFinding& f) {
  return QString::fromUtf8(check::severity_name(f.severity()).data()) + QStringLiteral(": ") +
         QString::fromStdString(f.message);
}

// "grade D (1.0): wide/narrow ratio 2.00; raise w to 5 for grade C"; of a
// later copy, "copy 4711: grade D (1.0): quiet zone right 3 of 10 modules".
// A symbol whose bars the ticket's edge cuts off says so.
QString gradeLine(const grade::SlotGrade& slotGrade, int copy) {
  const grade::SymbolGrade& g = slotGrade.grade;
  QString line = QObject::tr("grade %1 (%2): %3")
                     .arg(QLatin1Char(g.letter()))
                     .arg(QString::fromStdString(grade::grade_text(g.grade)))
                     .arg(QString::fromStdString(g.summary()));
  if (slotGrade.leaves_ticket) line += QObject::tr("; the bars run off the ticket");
  if (!slotGrade.remedy.empty()) line += QStringLiteral("; ") + QString::fromStdString(slotGrade.remedy);
  // A copy number above 1 is put in front; for 1 or less the line stands alone.
  return copy > 1 ? QObject::tr("copy %1: ").arg(copy) + line : line;
}

// The marker a grade asks for: none from B up, an error only for a symbol
// that will not scan or leaves the ticket (grade_remedy.h).
std::optional<check::Severity> gradeSeverity(const grade::SlotGrade& g) {
  switch (grade::concern_of(g)) {
    case grade::GradeConcern::none: return std::nullopt;
    case grade::GradeConcern::warning: return check::Severity::warning;
    case grade::GradeConcern::error: return check::Severity::error;
  }
  // Reached only for a value outside the three named concerns.
  return std::nullopt;
}

QString countText(int errors, int warnings) {
  QStringList parts;
  if (errors > 0) parts << (errors == 1 ? QObject::tr("1 error") : QObject::tr("%1 errors").arg(errors));
  if (warnings > 0) parts << (warnings == 1 ? QObject::tr("1 warning") : QObject::tr("%1 warnings").arg(warnings));
  // For example, 2 errors and 1 warning give "2 errors, 1 warning"; none of either gives an empty
  // text.
  return parts.join(QStringLiteral(", "));
}

}  // namespace

FindingMarkers::FindingMarkers(QWidget* surface, const WindowControls& controls) : QObject(surface) {
  for (int i = 0; i < Form::slot_count; ++i) {
    const QWidget* inc = controls.lines[static_cast<std::size_t>(i)].inc;
    auto* marker = new QLabel(surface);
    marker->setObjectName(QStringLiteral("finding_marker[%1]").arg(i));
    // Centred on the inc field: an inc 24 pixels high puts the 12-pixel marker 6 pixels below its
    // top.
    marker->setGeometry(marker_left, inc->y() + (inc->height() - marker_side) / 2, marker_side, marker_side);
    marker->hide();
    markers_[static_cast<std::size_t>(i)] = marker;
  }
  // Beside the code pane, right-aligned against it, on the grid header's line.
  count_ = new QLabel(surface);
  count_->setObjectName(QStringLiteral("finding_count"));
  const QRect pane = controls.hcode->geometry();
  // Starts 4 pixels right of the marker column and ends 4 pixels short of the code pane, 17 pixels
  // above the pane's top.
  count_->setGeometry(marker_left + marker_side + 4, pane.top() - 17, pane.left() - marker_left - marker_side - 8, 16);
  count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  count_->hide();
}

void FindingMarkers::showFindings(const std::vector<check::TicketFinding>& findings,
                                  const std::vector<grade::SlotGrade>& grades, int copy) {
  std::array<QStringList, Form::slot_count> tips;
  std::array<bool, Form::slot_count> errorAt{};
  std::array<bool, Form::slot_count> marked{};
  int errors = 0, warnings = 0;
  QStringList all;
  for (const grade::SlotGrade& g : grades) {
    // Grades for slots outside the form are ignored entirely.
    if (g.slot < 0 || g.slot >= Form::slot_count) continue;
    const auto slot = static_cast<std::size_t>(g.slot);
    // Every grade's line goes into its slot's tooltip, even one with no concern; it is seen only
    // when something else marks the slot.
    tips[slot] << gradeLine(g, copy);
    const std::optional<check::Severity> severity = gradeSeverity(g);
    // A grade with no concern is neither counted nor listed in the count's tooltip.
    if (!severity) continue;
    marked[slot] = true;
    const bool error = *severity == check::Severity::error;
    (error ? errors : warnings) += 1;
    if (error) errorAt[slot] = true;
    all << tr("slot %1").arg(g.slot) + QStringLiteral(": ") + gradeLine(g, copy);
  }
  for (const check::TicketFinding& f : findings) {
    const bool error = f.severity() == check::Severity::error;
    (error ? errors : warnings) += 1;
    const QString where = f.slot < 0 ? tr("ticket") : tr("slot %1").arg(f.slot);
    all << where + QStringLiteral(": ") + line(f);
    if (f.slot < 0 || f.slot >= Form::slot_count) continue;
    tips[static_cast<std::size_t>(f.slot)] << line(f);
    marked[static_cast<std::size_t>(f.slot)] = true;
    if (error) errorAt[static_cast<std::size_t>(f.slot)] = true;
  }
  for (std::size_t i = 0; i < markers_.size(); ++i) {
    QLabel* marker = markers_[i];
    // Slots with nothing marked are hidden, so markers from an earlier call do not linger.
    if (!marked[i]) {
      marker->hide();
      continue;
    }
    marker->setStyleSheet(markerStyle(errorAt[i] ? check::Severity::error : check::Severity::warning));
    marker->setToolTip(tips[i].join(QLatin1Char('\n')));
    marker->setAccessibleName(errorAt[i] ? tr("slot %1 error").arg(i) : tr("slot %1 warning").arg(i));
    marker->setAccessibleDescription(marker->toolTip());
    marker->show();
  }
  count_->setText(countText(errors, warnings));
  // Red text when any error was counted, amber for warnings only.
  count_->setStyleSheet(errors > 0 ? QStringLiteral("color: #d32f2f; font-weight: bold;")
                                   : QStringLiteral("color: #a06800; font-weight: bold;"));
  count_->setToolTip(all.join(QLatin1Char('\n')));
  count_->setAccessibleDescription(count_->toolTip());
  // Hidden when nothing was counted, since its text is then empty.
  count_->setVisible(errors + warnings > 0);
}

}  // namespace karvel
