// The check findings in the window: a marker at the end of each slot line
// with a finding, its messages as the tooltip, the count beside the code
// pane, and no specified control covered.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "grade/grade_scale.h"
#include "window/finding_markers.h"
#include "window/main_window.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

namespace karvel {

class FindingMarkersTest : public QObject {
  Q_OBJECT

 private:
  MainWindow* window_ = nullptr;
  FindingMarkers* markers() { return window_->findingMarkers(); }
  // Types into a slot's message field as the operator does.
  void typeMessage(int slot, const QString& text) {
    QLineEdit* msg = window_->controls().lines[static_cast<std::size_t>(slot)].msg;
    msg->setFocus();
    msg->selectAll();
    QTest::keyClicks(msg, text);
  }

 private slots:
  void init() {
    window_ = new MainWindow(nullptr, testing::unusedLoopbackPort());
    QVERIFY(testing::openAndActivate(*window_));
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
  }

  // The start-up ticket has no finding; its Code 39 (slot 11), drawn with
  // wide elements twice the narrow at a 0.375 mm module, grades D: an
  // error marker that names the limiting parameter.
  void startUpTicketMarksOnlyItsSymbolsGrade() {
    for (int i = 0; i < Form::slot_count; ++i) {
      if (i != 11) QVERIFY2(markers()->marker(i)->isHidden(), qPrintable(QString::number(i)));
    }
    QLabel* marker = markers()->marker(11);
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->toolTip(), QStringLiteral("grade D (1.0): wide/narrow ratio 2.00"));
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#d32f2f")));
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 error"));
  }

  // Below C an error marker, below B a warning, from B up none; the grade
  // rides along in the tooltip of a marker that a finding shows.
  void gradesMarkBelowB() {
    struct Row {
      std::vector<grade::SlotGrade> grades;
      bool shown;
      const char* colour;
    };
    const auto graded = [](double value, const char* limiting) {
      grade::SlotGrade g;
      g.slot = 4;
      g.grade.symbology = "Code 128";
      g.grade.parameters.push_back({limiting, value, 0, "8 of 10 modules"});
      grade::settle(g.grade);
      return std::vector<grade::SlotGrade>{g};
    };
    const Row rows[] = {{graded(3.0, "quiet zone left"), false, ""},
                        {graded(2.0, "quiet zone left"), true, "#f0a000"},
                        {graded(1.0, "quiet zone left"), true, "#d32f2f"}};
    for (const Row& r : rows) {
      markers()->showFindings({}, r.grades);
      QCOMPARE(markers()->marker(4)->isVisible(), r.shown);
      if (!r.shown) continue;
      QVERIFY(markers()->marker(4)->styleSheet().contains(QLatin1String(r.colour)));
      QCOMPARE(markers()->marker(4)->toolTip(),
               QStringLiteral("grade %1 (%2.0): quiet zone left 8 of 10 modules")
                   .arg(QLatin1Char(r.grades[0].grade.letter()))
                   .arg(static_cast<int>(r.grades[0].grade.grade)));
    }
    markers()->showFindings({{4, check::Severity::warning, "overlap", "overlaps slot 3"}}, graded(4.0, "decode"));
    QCOMPARE(markers()->marker(4)->toolTip(), QStringLiteral("grade A (4.0): Code 128\nwarning: overlaps slot 3"));
  }

  // Growing a digit pushes the bars into the ticket's edge: the grade and
  // its marker follow the message as it is typed.
  void gradeFollowsTheMessage() {
    window_->controls().lines[11].msg->setFocus();
    window_->controls().lines[11].font->setCurrentText(QStringLiteral("code128"));
    typeMessage(11, QStringLiteral("K1"));
    QVERIFY(markers()->marker(11)->isHidden());
    const auto& grades = window_->gradesOfFirstCopy();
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
    // The other error: the start-up Code 39's grade D.
    QCOMPARE(markers()->count()->text(), QStringLiteral("2 errors"));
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
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 error, 1 warning"));  // with slot 11's grade D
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

  // Markers do not change what PRINT sends: the print text is the pass's.
  void printTextUnchanged() {
    window_->controls().lines[2].font->setCurrentText(QStringLiteral("EAN13"));
    typeMessage(2, QStringLiteral("4006381333937"));
    QVERIFY(window_->lastPaint().print_info.find("<e") != std::string::npos);
    QVERIFY(window_->lastPaint().print_info.find("4J006381K333937L") != std::string::npos);
  }
};

}  // namespace karvel

QTEST_MAIN(karvel::FindingMarkersTest)
#include "finding_markers_test.moc"
