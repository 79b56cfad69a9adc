// The check findings in the window: a marker at the end of each slot line
// with a finding, its messages as the tooltip, the count beside the code
// pane, and no specified control covered.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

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

  void startUpTicketShowsNoMarker() {
    for (int i = 0; i < Form::slot_count; ++i) QVERIFY2(markers()->marker(i)->isHidden(), qPrintable(QString::number(i)));
    QVERIFY(markers()->count()->isHidden());
  }

  void errorMarkerFollowsTheMessage() {
    window_->controls().lines[2].font->setCurrentText(QStringLiteral("EAN13"));
    typeMessage(2, QStringLiteral("4006381333937"));
    QLabel* marker = markers()->marker(2);
    QVERIFY(marker->isVisible());
    QCOMPARE(marker->toolTip(), QStringLiteral("error: EAN-13 check digit should be 1, message ends in 7"));
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#d32f2f")));
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 error"));
    QVERIFY(markers()->count()->isVisible());

    // The fix takes the marker away.
    QTest::keyClick(window_->controls().lines[2].msg, Qt::Key_Backspace);
    QTest::keyClicks(window_->controls().lines[2].msg, QStringLiteral("1"));
    QVERIFY(marker->isHidden());
    QVERIFY(markers()->count()->isHidden());
  }

  void warningMarkerIsAmber() {
    window_->controls().lines[12].font->setCurrentText(QStringLiteral("BMP"));
    QLabel* marker = markers()->marker(12);
    QVERIFY(marker->isVisible());
    QVERIFY(marker->styleSheet().contains(QStringLiteral("#f0a000")));
    QCOMPARE(marker->toolTip(), QStringLiteral("warning: no graphic loaded: the slot prints no picture"));
    QCOMPARE(markers()->count()->text(), QStringLiteral("1 warning"));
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
