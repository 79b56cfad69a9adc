// The check findings in the window: a marker at the end of each slot line
// with a finding, its messages as the tooltip, the count beside the code
// pane, and no specified control covered.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <functional>

#include "grade/grade_scale.h"
#include "window/copy_stepper.h"
#include "window/field_edit.h"
#include "window/finding_markers.h"
#include "window/main_window.h"
#include "window/menu_bar.h"
#include "window/printed_view.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

namespace karvel {

class FindingMarkersTest : public QObject, testing::WindowFixture {
  Q_OBJECT

 private:
  FindingMarkers* markers() { return window_->preview().findingMarkers(); }
  // Types into a slot's message field as the operator does.
  void typeMessage(int slot, const QString& text) {
    QLineEdit* msg = window_->controls().lines[static_cast<std::size_t>(slot)].msg;
    msg->setFocus();
    msg->selectAll();
    QTest::keyClicks(msg, text);
  }

 private slots:
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  // The start-up ticket has no finding; its Code 39 (slot 11), drawn with
  // wide elements twice the narrow at a 0.375 mm module, grades D: below
  // the least grade that passes, yet it scans, so a warning marker that
  // names the limiting parameter and the w that mends it. No error on
  // first launch.
  void startUpTicketMarksOnlyItsSymbolsGrade() {
    for (int i = 0; i < Form::slot_count; ++i) {
      if (i != 11) QVERIFY2(markers()->marker(i)->isHidden(), qPrintable(QString::number(i)));
    }
    QLabel* marker = markers()->marker(11);
    QVERIFY(marker->isVisible());
    // The remedy follows once the form rests.
    QTRY_COMPARE(marker->toolTip(), QStringLiteral("grade D (1.0): wide/narrow ratio 2.00; raise w to 5 for grade C"));
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#f0a000")));
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 warning"));

    // Taking the advice clears the marker of its warning.
    window_->controls().lines[11].width->setText(QStringLiteral("5"));
    window_->form().lose_focus(SlotField::width, 11);
    window_->form().request_repaint();
    QCOMPARE(window_->preview().gradesOfFirstCopy().at(0).grade.letter(), 'C');
    QVERIFY(window_->preview().gradesOfFirstCopy().at(0).remedy.empty());
  }

  // From B up no marker; C and D (below the least grade, still scanning) a
  // warning; F, or bars that leave the ticket, an error. The grade rides
  // along in the tooltip of a marker that a finding shows.
  void gradesMarkBelowB() {
    struct Row {
      double value;
      bool leaves;
      bool shown;
      const char* colour;
      const char* tail;  // after the grade's own words
    };
    const auto graded = [](double value, bool leaves) {
      grade::SlotGrade g;
      g.slot = 4;
      g.grade.symbology = "Code 128";
      g.grade.parameters.push_back({"quiet zone left", value, 0, "8 of 10 modules"});
      grade::settle(g.grade);
      g.leaves_ticket = leaves;
      return std::vector<grade::SlotGrade>{g};
    };
    const Row rows[] = {{3.0, false, false, "", ""},
                        {2.0, false, true, "#f0a000", ""},
                        {1.0, false, true, "#f0a000", ""},
                        {0.0, false, true, "#d32f2f", ""},
                        {3.0, true, true, "#d32f2f", "; the bars run off the ticket"}};
    for (const Row& r : rows) {
      const std::vector<grade::SlotGrade> grades = graded(r.value, r.leaves);
      markers()->showFindings({}, grades);
      QCOMPARE(markers()->marker(4)->isVisible(), r.shown);
      if (!r.shown) continue;
      QVERIFY(markers()->marker(4)->styleSheet().contains(QLatin1String(r.colour)));
      QCOMPARE(markers()->marker(4)->toolTip(),
               QStringLiteral("grade %1 (%2.0): quiet zone left 8 of 10 modules%3")
                   .arg(QLatin1Char(grades[0].grade.letter()))
                   .arg(static_cast<int>(grades[0].grade.grade))
                   .arg(QLatin1String(r.tail)));
    }
    markers()->showFindings({{4, check::FindingKind::overlap, "overlaps slot 3"}}, graded(4.0, false));
    QCOMPARE(markers()->marker(4)->toolTip(), QStringLiteral("grade A (4.0): Code 128\nwarning: overlaps slot 3"));
  }

  // Growing a digit pushes the bars into the ticket's edge: the grade and
  // its marker follow the message as it is typed.
  void gradeFollowsTheMessage() {
    window_->controls().lines[11].msg->setFocus();
    window_->controls().lines[11].font->setCurrentText(QStringLiteral("code128"));
    typeMessage(11, QStringLiteral("K1"));
    QVERIFY(markers()->marker(11)->isHidden());
    const auto& grades = window_->preview().gradesOfFirstCopy();
    QCOMPARE(grades.size(), std::size_t{1});
    QCOMPARE(grades[0].slot, 11);
    QCOMPARE(grades[0].grade.letter(), 'A');
  }

  void errorMarkerFollowsTheMessage() {
    window_->controls().lines[2].font->setCurrentText(QStringLiteral("EAN13"));
    typeMessage(2, QStringLiteral("4006381333937"));
    QLabel* marker = markers()->marker(2);
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->toolTip(), QStringLiteral("error: EAN-13 check digit should be 1, message ends in 7"));
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#d32f2f")));
    // Beside it the start-up Code 39's grade D, a warning.
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 error, 1 warning"));
    QVERIFY(markers()->count()->isVisible());

    // The fix takes the finding away; the symbol now printed is graded in
    // its place.
    QTest::keyClick(window_->controls().lines[2].msg, Qt::Key_Backspace);
    QTest::keyClicks(window_->controls().lines[2].msg, QStringLiteral("1"));
    QVERIFY2(marker->isHidden() || !marker->toolTip().contains(QStringLiteral("check digit")),
             qPrintable(marker->toolTip()));
    QVERIFY2(marker->isHidden() || marker->toolTip().startsWith(QStringLiteral("grade ")), qPrintable(marker->toolTip()));
  }

  void warningMarkerIsAmber() {
    window_->controls().lines[12].font->setCurrentText(QStringLiteral("BMP"));
    QLabel* marker = markers()->marker(12);
    QVERIFY(marker->isVisible());
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#f0a000")));
    QCOMPARE(marker->toolTip(), QStringLiteral("warning: no graphic loaded: the slot prints no picture"));
    QCOMPARE(markers()->count()->text(), QStringLiteral("2 warnings"));  // with slot 11's grade D
  }

  // Markers and the count sit in free space: no other control of the
  // surface is under them.
  void markersCoverNoControl() {
    QList<QWidget*> ours{markers()->count()};
    for (int i = 0; i < Form::slot_count; ++i) ours << markers()->marker(i);
    for (QWidget* mine : ours) {
      for (QWidget* other : window_->surface()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (ours.contains(other) || other->objectName() == QLatin1String("img")) continue;
        QVERIFY2(!mine->geometry().intersects(other->geometry()),
                 qPrintable(mine->objectName() + QStringLiteral(" covers ") + other->objectName()));
      }
    }
  }

  // A serial Code 128 that grows a digit on copy 3 (98, 99, 100) lengthens
  // into the quiet zone of the text just right of it. Copy 1's grade is
  // clean; stepping the printed view to copy 3 puts that copy's grade on
  // the marker, graded once when shown; back at copy 1 or with the view
  // hidden, copy 1's markers return. The slot without a graphic keeps its
  // warning, a finding of copy 1, throughout.
  void shownCopysGradesRideOnTheMarkers() {
    const SlotLine& symbol = window_->controls().lines[11];
    symbol.font->setCurrentText(QStringLiteral("code128"));
    symbol.row->setValue(500);
    symbol.column->setValue(100);
    symbol.height->setText(QStringLiteral("60"));
    window_->form().lose_focus(SlotField::height, 11);
    const SlotLine& neighbour = window_->controls().lines[12];
    neighbour.font->setCurrentText(QStringLiteral("F2"));
    neighbour.msg->setText(QStringLiteral("X"));
    neighbour.row->setValue(510);
    neighbour.column->setValue(320);
    window_->controls().lines[13].font->setCurrentText(QStringLiteral("BMP"));
    window_->controls().copies->setText(QStringLiteral("3"));  // no rule of its own: the message's repaints
    symbol.msg->setText(QStringLiteral("98~"));

    PrintedView* view = window_->preview().printedView();
    const QString noGraphic = QStringLiteral("warning: no graphic loaded: the slot prints no picture");
    const QString cutZone = QStringLiteral("copy 3: grade D (1.0): quiet zone right 5.3 of 10 modules");
    struct Step {
      const char* what;
      std::function<void()> act;
      bool marked;  // slot 11
      QString tip;
      QString count;
      QString countTip;
      int graded;  // copies the view graded so far
    };
    const Step steps[] = {
        {"copy 1, view hidden", [] {}, false, {}, QStringLiteral("1 warning"), QStringLiteral("slot 13: ") + noGraphic, 0},
        {"view shown at copy 1", [this] { window_->menus()->printedTicket()->setChecked(true); }, false, {},
         QStringLiteral("1 warning"), QStringLiteral("slot 13: ") + noGraphic, 0},
        {"copy 2 (99)", [view] { view->stepper()->stepOn(); }, false, {}, QStringLiteral("1 warning"),
         QStringLiteral("slot 13: ") + noGraphic, 1},
        {"copy 3 (100)", [view] { view->stepper()->stepOn(); }, true, cutZone, QStringLiteral("2 warnings"),
         QStringLiteral("slot 11: ") + cutZone + QStringLiteral("\nslot 13: ") + noGraphic, 2},
        {"a pass that leaves copy 3 as it was", [this] { window_->form().request_repaint(); }, true, cutZone,
         QStringLiteral("2 warnings"), QStringLiteral("slot 11: ") + cutZone + QStringLiteral("\nslot 13: ") + noGraphic, 2},
        {"back to copy 1", [view] { view->showCopy(0); }, false, {}, QStringLiteral("1 warning"),
         QStringLiteral("slot 13: ") + noGraphic, 2},
        {"copy 3 again", [view] { view->showCopy(2); }, true, cutZone, QStringLiteral("2 warnings"),
         QStringLiteral("slot 11: ") + cutZone + QStringLiteral("\nslot 13: ") + noGraphic, 2},
        {"view hidden at copy 3", [this] { window_->menus()->printedTicket()->setChecked(false); }, false, {},
         QStringLiteral("1 warning"), QStringLiteral("slot 13: ") + noGraphic, 2},
        {"view shown again", [this] { window_->menus()->printedTicket()->setChecked(true); }, true, cutZone,
         QStringLiteral("2 warnings"), QStringLiteral("slot 11: ") + cutZone + QStringLiteral("\nslot 13: ") + noGraphic, 2},
        // Copy 3 changes: graded once more, now clear of the text.
        {"the text moved away", [&neighbour] { neighbour.column->setValue(400); }, false, {}, QStringLiteral("1 warning"),
         QStringLiteral("slot 13: ") + noGraphic, 3},
    };
    for (const Step& step : steps) {
      step.act();
      QLabel* marker = markers()->marker(11);
      QVERIFY2(marker->isVisible() == step.marked, step.what);
      if (step.marked) {
        QCOMPARE(marker->toolTip(), step.tip);
        QVERIFY2(marker->styleSheet().contains(QStringLiteral("#f0a000")), step.what);  // D scans: a warning
      }
      QVERIFY2(markers()->marker(13)->isVisible(), step.what);
      QCOMPARE(markers()->marker(13)->toolTip(), noGraphic);
      QCOMPARE(markers()->count()->text(), step.count);
      QCOMPARE(markers()->count()->toolTip(), step.countTip);
      QVERIFY2(view->gradedCopies() == step.graded,
               qPrintable(QStringLiteral("%1: %2 copies graded").arg(QLatin1String(step.what)).arg(view->gradedCopies())));
    }
    // Copy 1's own grade all along: clean.
    QCOMPARE(window_->preview().gradesOfFirstCopy().size(), std::size_t{1});
    QCOMPARE(window_->preview().gradesOfFirstCopy()[0].grade.letter(), 'A');
  }

  // Markers do not change what PRINT sends: the print text is the pass's.
  void printTextUnchanged() {
    window_->controls().lines[2].font->setCurrentText(QStringLiteral("EAN13"));
    typeMessage(2, QStringLiteral("4006381333937"));
    QVERIFY(window_->printing().wholePrintText().print_info.find("<e") != std::string::npos);
    QVERIFY(window_->printing().wholePrintText().print_info.find("4J006381K333937L") != std::string::npos);
  }
};

}  // namespace karvel

QTEST_MAIN(karvel::FindingMarkersTest)
#include "finding_markers_test.moc"
