// The window bound to the form: edits reach the change rules, the rules'
// results reach the controls, every repaint request runs a paint pass, and
// save, restore and get graphics go through the file dialogs.

#include <sys/resource.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <csignal>

#include "files/settings_file.h"
#include "form/startup_defaults.h"
#include "window/code_pane.h"
#include "window/field_edit.h"
#include "window/field_text.h"
#include "window/menu_bar.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

using namespace karvel;
using namespace karvel::testing;

namespace {

// The start of the ticket code the start-up form produces. Tests check the pane begins with it.
const std::string demo_start = "<RC10,10><F2><SD1>TEST MESSAGE FOR FONT F2<RC60,10><F9>";

}  // namespace

// Each test gets a fresh window from the fixture. c() and line(n) reach the window's controls, and
// dialogs_ answers the file dialogs.
class MainWindowTest : public QObject, WindowFixture {
  Q_OBJECT

 private:

  // The pane follows the passes once the events queued by them have run.
  QString hcode() const {
    // Lets the queued pane refresh run before the text is read.
    QCoreApplication::processEvents();
    return c().hcode->text();
  }
  // The application's event loop, ended with 99 if nothing ends it first.
  static int execWithTimeout() {
    QTimer timeout;
    timeout.setSingleShot(true);
    // Exiting with 99 from a timer makes a hung event loop fail the comparison rather than block
    // the test run.
    QObject::connect(&timeout, &QTimer::timeout, qApp, [] { QApplication::exit(99); });
    // The event loop is given at most 5000 ms.
    timeout.start(5000);
    return QApplication::exec();
  }

 private slots:
  void init() {
    QVERIFY(startWindow());
  }
  void cleanup() { stopWindow(); }

  // Start-up.
  void startsWithTheDemonstrationTicket() {
    // The pane and the preview must show the same code. The print text must end with the "<p>" the
    // test expects.
    QVERIFY(hcode().toStdString().starts_with(demo_start));
    QCOMPARE(QString::fromStdString(window_->preview().ticketCode()), hcode());
    QVERIFY(window_->printing().wholePrintText().print_info.ends_with("<p>"));
    QCOMPARE(line(7).font->currentText(), QStringLiteral("RTF1"));
    QCOMPARE(line(7).height->text(), QStringLiteral("12"));
    QCOMPARE(line(11).font->currentText(), QStringLiteral("code39"));
    QCOMPARE(line(11).msg->text(), QStringLiteral("12345678"));
    QCOMPARE(line(9).rot->currentText(), QStringLiteral("-90"));
    // The limits come from the start-up ticket size and resolution.
    // ticketSizeRecomputesTheLimitsWhenLeft changes them.
    QCOMPARE(line(0).row->maximum(), 659);
    QCOMPARE(line(0).column->maximum(), 1187);
    QCOMPARE(line(8).column->value(), 1187);  // 1220 held at the slider's maximum
    QCOMPARE(line(3).row->value(), 160);
    QVERIFY(!c().error->isVisible());
    QVERIFY(!c().img->isVisible());
    QCOMPARE(window_->form().skip, 0);
    // A start-up pass has already run, so there is a preview without any edit.
    QVERIFY(!window_->preview().lastPaint().preview.empty());
  }

  // The barcode's height and width are the last start-up writes and fire no
  // rule: the first picture must still show them.
  void theFirstPreviewShowsTheWholeStartUpForm() {
    // Builds the same start-up form independently and paints it. The window's first picture must
    // match it exactly.
    Form expected;
    apply_startup_defaults(expected);
    const PaintResult reference = paint_pass(expected);
    QCOMPARE(window_->preview().ticketCode(), reference.ticket_code);
    QVERIFY(window_->preview().lastPaint().preview == reference.preview);
  }

  void theAddressIsColouredByThePass() {
    // The start-up pass colours the address red. Setting another colour through printing() must
    // reach the field's palette at once.
    QCOMPARE(c().ip_address->palette().color(QPalette::Text), QColor(0xFF0000));
    window_->printing().setIpAddressColour(0x00AAAA);
    QCOMPARE(c().ip_address->palette().color(QPalette::Text), QColor(0x00AAAA));
  }

  void thePreviewIsPaintedOnTheWindow() {
    // Renders the surface without showing it on screen, so the pixel checks do not depend on the
    // desktop.
    QImage image = window_->surface()->grab().toImage();
    // The red ticket outline from the top-left corner, behind the controls.
    QCOMPARE(QColor(image.pixel(300, 2)), QColor(Qt::red));
    QCOMPARE(QColor(image.pixel(2, 200)), QColor(Qt::red));
    bool inked = false;
    // Looks along row 12 for a dark pixel. Any gray value under 100 counts as ink from the first
    // demo line.
    for (int x = 5; x < 200 && !inked; ++x) inked = qGray(image.pixel(x, 12)) < 100;  // first demo line
    QVERIFY(inked);
  }

  // Binding and change rules.
  void typingIntoMsgUpdatesTheCode() {
    // Real key events go through the field's input handling, unlike setText.
    line(12).msg->setFocus();
    QTest::keyClicks(line(12).msg, "HI");
    QCOMPARE(window_->form().slot(12).msg, std::string("HI"));
    QVERIFY(hcode().contains("<RC0,0><HW1,1><SD1>HI<RC0,0><SD1>"));
    QVERIFY(window_->printing().wholePrintText().print_info.find("HI<RC0,0>") != std::string::npos);
  }

  void aTrailingCharacterAbove127IsStrippedInAResidentFontSlot() {
    line(12).msg->setFocus();
    QTest::keyClicks(line(12).msg, "AB");
    // A non-ASCII character typed last is removed from both the field and the form.
    QTest::sendKeyEvent(QTest::Click, line(12).msg, Qt::Key_unknown, QString::fromUtf8("é"), Qt::NoModifier);
    QCOMPARE(line(12).msg->text(), QStringLiteral("AB"));
    QCOMPARE(window_->form().slot(12).msg, std::string("AB"));
    QTest::keyClicks(line(12).msg, "C");
    // After the strip the cursor is still at the end, so the next key appends.
    QCOMPARE(line(12).msg->text(), QStringLiteral("ABC"));  // typing goes on at the end
  }

  void movingASliderUpdatesTheCode() {
    line(12).row->setFocus();
    // Right and PageUp together move the row from 0 to 21. The value is reported at once because
    // the slider is not being dragged.
    QTest::keyClick(line(12).row, Qt::Key_Right);
    QTest::keyClick(line(12).row, Qt::Key_PageUp);
    QCOMPARE(window_->form().slot(12).row.value(), 21);
    QVERIFY(hcode().contains("<RC21,0>"));
    // Setting the value directly is how a finished drag arrives, and it repaints as well.
    line(12).column->setValue(30);  // as a released drag reports it
    QVERIFY(hcode().contains("<RC21,30>"));
  }

  void sliderDragReportsOnRelease() {
    QSlider* row = line(13).row;
    // While the slider is down, moving it does not reach the form. The value stays 0 until
    // release.
    row->setSliderDown(true);
    row->setSliderPosition(40);
    QCOMPARE(window_->form().slot(13).row.value(), 0);
    row->setSliderDown(false);
    QCOMPARE(window_->form().slot(13).row.value(), 40);
    QVERIFY(hcode().contains("<RC40,0>"));
  }

  void focusLossFieldsRepaintOnlyWhenLeft() {
    // The width is written to the form on each keystroke, but the repaint waits until the field
    // loses focus.
    line(12).width->setFocus();
    line(12).width->selectAll();
    QTest::keyClicks(line(12).width, "2");
    QCOMPARE(window_->form().slot(12).width, std::string("2"));
    QVERIFY(!hcode().contains("<HW1,2>"));
    line(12).msg->setFocus();  // the width field loses the focus
    QVERIFY(hcode().contains("<HW1,2>"));
  }

  // Switches slot 12 to RTF2 and empties its height, the case the pass fills in.
  void thePassWritesHeight1IntoAnEmptyScalableFontSlot() {
    line(12).font->setCurrentText("RTF2");
    line(12).height->setFocus();
    line(12).height->clear();
    QCOMPARE(window_->form().slot(12).height, std::string());
    // Counts passes from here, so only the pass caused by leaving the height field is measured.
    const int passes = window_->preview().passCount();
    line(12).msg->setFocus();
    QCOMPARE(window_->form().slot(12).height, std::string("1"));
    QCOMPARE(line(12).height->text(), QStringLiteral("1"));
    // The write is applied after the pass and asks for no second one.
    QCOMPARE(window_->preview().passCount() - passes, 1);
  }

  void aLongMessageIsShownWhole() {
    // 40000 characters set through the form must all reach the field, with no cut to a maximum
    // length.
    const std::string longMessage(40000, 'L');
    window_->form().set_text(SlotField::msg, 12, longMessage);
    QCOMPARE(line(12).msg->text().size(), 40000);
  }

  void ticketSizeRecomputesTheLimitsWhenLeft() {
    c().twidth->setFocus();
    c().twidth->selectAll();
    // "2." is kept as typed. The limits change only when the field is left.
    QTest::keyClicks(c().twidth, "2.");
    QCOMPARE(window_->form().setting(Setting::twidth), std::string("2."));
    QCOMPARE(line(0).row->maximum(), 659);
    c().tlength->setFocus();
    QCOMPARE(line(0).row->maximum(), 406);  // 2 × 203
  }

  void resolutionChangeIsAppliedAtOnce() {
    // Index 1 is "300", and the form takes the change without a focus change.
    c().dpi->setCurrentIndex(1);
    QCOMPARE(window_->form().setting(Setting::dpi), std::string("300"));
    QCOMPARE(line(0).row->maximum(), 991);
  }

  void rotationChangeRepaints() {
    line(12).msg->setText("R");
    // Index 3 is "180". The code for that slot is then bracketed by <RU> and <NR>.
    line(12).rot->setCurrentIndex(3);
    QCOMPARE(window_->form().slot(12).rot, std::string("180"));
    QVERIFY(hcode().contains("<RU><RC0,0><HW1,1><SD1>R<NR><RC0,0>"));
  }

  void choosingBmpShowsTheGetGraphicsButton() {
    QPushButton* button = line(13).get_file;
    // Hidden while the slot's font is not a graphic kind. Both choosing BMP and typing PCX show
    // it.
    QVERIFY(!button->isVisible());
    line(13).font->setCurrentText("BMP");
    QCOMPARE(window_->form().slot(13).font, std::string("BMP"));
    QVERIFY(button->isVisible());
    line(13).font->setCurrentIndex(0);
    QVERIFY(!button->isVisible());
    line(13).font->setEditText("PCX");  // typed
    QVERIFY(button->isVisible());
  }

  void clearFields() {
    // Counts passes so the one repaint for the whole clear can be checked.
    const int passes = window_->preview().passCount();
    c().BevelButton3->click();
    QCOMPARE(window_->preview().passCount() - passes, 1);  // the one repaint, after the last message
    // Slots 0 to 17 are emptied. Slot 18's message becomes a single space.
    for (int i = 0; i < 18; ++i) {
      QCOMPARE(line(i).msg->text(), QString());
      QCOMPARE(window_->form().slot(i).msg, std::string());
    }
    QCOMPARE(line(18).msg->text(), QStringLiteral(" "));
    QVERIFY(hcode().startsWith("<RC10,10><F2><SD1><RC60,10><F9><SD1>"));
    // Fonts and other fields keep their values.
    QCOMPARE(line(11).font->currentText(), QStringLiteral("code39"));  // nothing else is cleared
  }

  void typingIntoHcodeIsAllowedAndOverwrittenByTheNextPass() {
    // The pane accepts typing, but the next pass replaces its whole text with fresh code.
    c().hcode->setFocus();
    QTest::keyClicks(c().hcode, "xyz");
    QVERIFY(hcode().contains("xyz"));
    line(12).msg->setText("N");
    QVERIFY(!hcode().contains("xyz"));
    QVERIFY(hcode().contains("<RC0,0><HW1,1><SD1>N<RC0,0>"));
  }

  void selectAllThenCutInHcodeEmptiesItUntilTheNextPass() {
    c().hcode->setFocus();
    QCOMPARE(QApplication::focusWidget(), c().hcode);
    // Selecting all and cutting in the pane empties what it shows. The preview's ticket code
    // stays.
    menuEntry("EditSelectAll")->trigger();
    menuEntry("EditCut")->trigger();
    QCOMPARE(hcode(), QString());
    QVERIFY(!window_->preview().ticketCode().empty());
    // Any edit runs a pass, which refills the pane.
    line(12).row->setValue(5);
    QVERIFY(hcode().toStdString().starts_with(demo_start));
  }

  void editMenuRunsTheSameRulesAsTyping() {
    line(12).msg->setText("HELLO");
    line(12).msg->setFocus();
    // Select All, Copy and Delete act on the focused message field. The deletion must go through
    // the same rules as typing.
    menuEntry("EditSelectAll")->trigger();
    menuEntry("EditCopy")->trigger();
    menuEntry("EditClear")->trigger();
    QCOMPARE(window_->form().slot(12).msg, std::string());
    QVERIFY(!hcode().contains("HELLO"));
    // Pasting twice appends the copied text twice. The field's own Undo then removes one paste.
    menuEntry("EditPaste")->trigger();
    menuEntry("EditPaste")->trigger();
    QCOMPARE(window_->form().slot(12).msg, std::string("HELLOHELLO"));
    QVERIFY(hcode().contains("HELLOHELLO"));
    menuEntry("EditUndo")->trigger();
    QCOMPARE(window_->form().slot(12).msg, std::string("HELLO"));
  }

  void printInvoiceInventoryAndCtrlPDoNothing() {
    const std::string code = window_->preview().ticketCode();
    const QString shown = hcode();
    // These entries leave the code and the pane unchanged.
    for (const char* name : {"FilePrint", "ReportsInvoice", "ReportsInventory"}) menuEntry(name)->trigger();
    line(12).msg->setFocus();
    QTest::keyClick(line(12).msg, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(window_->preview().ticketCode(), code);
    QCOMPARE(hcode(), shown);
    // Ctrl+P is taken as the Print shortcut, not typed as a letter, so the message stays empty.
    QCOMPARE(window_->form().slot(12).msg, std::string());
    QVERIFY(window_->isVisible());
  }

  // "E&xit" and the window's close button end the event loop with status 0.
  void exitEndsTheApplicationWithStatus0() {
    // The zero-delay timer triggers Exit only after exec has started the loop. Exit must end that
    // loop with status 0.
    QTimer::singleShot(0, menuEntry("FileQuit"), &QAction::trigger);
    QCOMPARE(execWithTimeout(), 0);
    QVERIFY(!window_->isVisible());
  }
  void closingTheWindowEndsTheApplicationWithStatus0() {
    // Closing the window must also end the loop with 0, not with the 99 from the timeout.
    QTimer::singleShot(0, window_.get(), &QWidget::close);
    QCOMPARE(execWithTimeout(), 0);
  }

  // Rows with an empty caption are separators. menuEntries checks that isSeparator matches an
  // empty caption.
  void menuEntries_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::newRow("FileMenu") << "FileMenu" << "&File" << "";
    QTest::newRow("FilePrint") << "FilePrint" << "Print" << "Ctrl+P";
    QTest::newRow("UntitledSeparator") << "UntitledSeparator" << "" << "";
    QTest::newRow("FileQuit") << "FileQuit" << "E&xit" << "";
    QTest::newRow("FileReports") << "FileReports" << "Reports" << "";
    QTest::newRow("ReportsInvoice") << "ReportsInvoice" << "Invoice" << "";
    QTest::newRow("ReportsInventory") << "ReportsInventory" << "Inventory" << "";
    QTest::newRow("EditMenu") << "EditMenu" << "&Edit" << "";
    QTest::newRow("EditUndo") << "EditUndo" << "&Undo" << "Ctrl+Z";
    QTest::newRow("UntitledMenu1") << "UntitledMenu1" << "" << "";
    QTest::newRow("EditCut") << "EditCut" << "Cu&t" << "Ctrl+X";
    QTest::newRow("EditCopy") << "EditCopy" << "&Copy" << "Ctrl+C";
    QTest::newRow("EditPaste") << "EditPaste" << "&Paste" << "Ctrl+V";
    QTest::newRow("EditClear") << "EditClear" << "&Delete" << "";
    QTest::newRow("UntitledMenu0") << "UntitledMenu0" << "" << "";
    QTest::newRow("EditSelectAll") << "EditSelectAll" << "Select &All" << "Ctrl+A";
  }
  void menuEntries() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    // The entries are searched under the menu bar named MenuBar1.
    QCOMPARE(window_->menus()->objectName(), QStringLiteral("MenuBar1"));
    QAction* entry = window_->menus()->findChild<QAction*>(name);
    QVERIFY(entry);
    QCOMPARE(entry->isSeparator(), caption.isEmpty());
    QCOMPARE(entry->text(), caption);
    QCOMPARE(entry->shortcut(), QKeySequence(shortcut));
    QVERIFY(entry->isVisible() && entry->isEnabled());
  }

  void menuOrder() {
    QStringList bar;
    for (QAction* a : window_->menus()->actions()) bar << a->objectName();
    QCOMPARE(bar, (QStringList{"FileMenu", "EditMenu", "ViewMenu", "StockMenu"}));
    QStringList view;
    // Index 2 of the bar is the View menu, as the bar order above requires.
    for (QAction* a : window_->menus()->actions().at(2)->menu()->actions()) view << a->objectName();
    QCOMPARE(view, (QStringList{"ViewPrintedTicket", "ViewStockArtwork"}));
    QStringList file;
    for (QAction* a : window_->menus()->actions().at(0)->menu()->actions()) file << a->objectName();
    // The fixed entries first, in their order; the window's additions after them.
    QCOMPARE(file, (QStringList{"FilePrint", "UntitledSeparator", "FileQuit", "FileReports", "JobLogSeparator",
                                "FileJobLog", "FileDocumentSeparator", "FileOpen", "FileSave", "FileSaveAs",
                                "FileOpenRecent", "FileRecoverSession", "FileMergeData", "FileMergeDatabase",
                                "FileImportCode", "FilePrintRun"}));
    QStringList edit;
    for (QAction* a : window_->menus()->actions().at(1)->menu()->actions()) edit << a->objectName();
    QCOMPARE(edit, (QStringList{"EditUndo", "UntitledMenu1", "EditCut", "EditCopy", "EditPaste", "EditClear",
                                "UntitledMenu0", "EditSelectAll", "EditFormSeparator", "EditUndoForm",
                                "EditRedoForm"}));
  }

  // The start-up focus order; hidden buttons and the column sliders of slots
  // 3 to 10 are passed over.
  void focusOrder() {
    // Focuses start, presses Tab on whatever took the focus and returns where the focus went.
    auto tabFrom = [](QWidget* start) {
      start->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      return QApplication::focusWidget();
    };
    QCOMPARE(tabFrom(line(0).row), line(0).column);
    QCOMPARE(tabFrom(line(0).column), line(0).font);
    QCOMPARE(tabFrom(line(0).sd), line(0).rot);
    // The hidden get_file button is skipped. Tab goes on to the next slot's row slider.
    QCOMPARE(tabFrom(line(0).msg), line(1).row);  // get_file hidden
    // Slot 3's column slider is skipped, as the comment above says for slots 3 to 10.
    QCOMPARE(tabFrom(line(3).row), line(3).font);
    QCOMPARE(tabFrom(line(18).msg), c().dpi);
    QCOMPARE(tabFrom(c().tlength), c().hcode);
    QCOMPARE(tabFrom(c().restore), line(0).inc);
    QCOMPARE(tabFrom(line(17).inc), line(18).inc);
    QCOMPARE(tabFrom(line(18).inc), c().usb);
    // Choosing BMP shows slot 5's button, which then enters the tab order after the message field.
    line(5).font->setCurrentText("BMP");
    QCOMPARE(tabFrom(line(5).msg), line(5).get_file);
  }

  // Enter presses save and Escape restore, unless the focused control takes
  // the key: hcode types a line break.
  void enterPressesSaveAndEscapeRestore() {
    line(12).row->setFocus();
    // Return on a slider presses save, recorded as one Save suggestion.
    QTest::keyClick(line(12).row, Qt::Key_Return);
    QCOMPARE(dialogs_->saveSuggestions, QStringList{"MyInfo.txt"});
    line(12).msg->setFocus();
    // Escape presses restore, recorded as an Open filter.
    QTest::keyClick(line(12).msg, Qt::Key_Escape);
    QCOMPARE(dialogs_->openFilters.size(), 1);
    line(12).msg->setFocus();
    QTest::keyClick(line(12).msg, Qt::Key_Enter);
    QCOMPARE(dialogs_->saveSuggestions.size(), 2);

    // A combo box and the dpi box pass Return and Escape on as well: one more save and one more
    // restore.
    line(12).font->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs_->saveSuggestions.size(), 3);
    c().dpi->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(dialogs_->openFilters.size(), 2);

    c().hcode->setFocus();
    // In the pane, Return inserts a line break. The save count stays at 3.
    QTest::keyClick(c().hcode, Qt::Key_Return);
    QCOMPARE(dialogs_->saveSuggestions.size(), 3);
    QVERIFY(hcode().contains(QChar::ParagraphSeparator) || hcode().contains('\n'));
  }

  // Save and restore through the dialogs.
  void saveThenRestoreRoundTrip() {
    line(12).msg->setText("SAVED");
    line(12).font->setCurrentText("QR6");
    line(12).row->setValue(77);
    // Expected file bytes, taken before the save. The file must match them byte for byte.
    const std::string saved = settings_text(window_->form());
    dialogs_->answers << path("MyInfo.txt");
    c().save->click();
    QCOMPARE(dialogs_->saveSuggestions, QStringList{"MyInfo.txt"});
    QCOMPARE(readFile(path("MyInfo.txt")), QByteArray::fromStdString(saved));  // CRs as they are

    // Clears the fields, changes font, row and resolution, then restores. Every change must be
    // undone by the file.
    c().BevelButton3->click();
    line(12).font->setCurrentIndex(0);
    line(12).row->setValue(3);
    c().dpi->setCurrentIndex(1);
    dialogs_->answers << path("MyInfo.txt");
    c().restore->click();
    QCOMPARE(settings_text(window_->form()), saved);
    QCOMPARE(line(12).msg->text(), QStringLiteral("SAVED"));
    QCOMPARE(line(12).font->currentText(), QStringLiteral("QR6"));
    QCOMPARE(line(12).row->value(), 77);
    // Slot 0's start-up message comes back too, so restore replaces the whole form, not only what
    // changed.
    QCOMPARE(line(0).msg->text(), QStringLiteral("TEST MESSAGE FOR FONT F2"));
    // The dpi goes back to the file's 200, undoing the change to index 1 above.
    QCOMPARE(c().dpi->currentText(), QStringLiteral("200"));
    QCOMPARE(window_->form().update, std::string("yes"));
    QCOMPARE(window_->form().skip, 0);
    QVERIFY(hcode().contains("SAVED"));
  }

  void cancelledDialogsChangeNothing() {
    const std::string before = settings_text(window_->form());
    const QString code = hcode();
    // No answers are queued, so both dialogs are cancelled. Each is still recorded once, and no
    // file is written.
    c().save->click();
    c().restore->click();
    QCOMPARE(dialogs_->saveSuggestions.size(), 1);
    QCOMPARE(dialogs_->openFilters.size(), 1);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(settings_text(window_->form()), before);
    QCOMPARE(hcode(), code);
  }

  void restoringAMissingFileChangesNothing() {
    const std::string before = settings_text(window_->form());
    // A path that does not exist leaves the form unchanged.
    dialogs_->answers << path("gone.txt");
    c().restore->click();
    QCOMPARE(settings_text(window_->form()), before);
  }

  // Get graphics through the dialogs.
  void getGraphicsLoadsABmp() {
    // A real 200×100 bitmap. Its width and height must be read into gwidth and gheight.
    QVERIFY(writeFile(path("logo.bmp"), bmpFile(200, 100)));
    line(13).font->setCurrentText("BMP");
    dialogs_->answers << path("logo.bmp");
    line(13).get_file->click();
    QCOMPARE(dialogs_->openFilters, QStringList{"Images (*.bmp *.BMP *.pcx *.PCX);;All files (*)"});
    const Form& form = window_->form();
    QCOMPARE(form.gwidth, 200);
    QCOMPARE(form.gheight, 100);
    // The stored graphic is a prefix followed by the file's bytes exactly.
    QCOMPARE(std::string(form.graphics[13].view()), "<bmp><G62>" + bmpFile(200, 100).toStdString());
    // The message field shows the loaded file's native path.
    QCOMPARE(line(13).msg->text(), QDir::toNativeSeparators(path("logo.bmp")));
    QVERIFY(window_->printing().wholePrintText().print_info.find("<bmp><G62>BM") != std::string::npos);
  }

  void getGraphicsWithAFileShorterThanItsHeader() {
    const QByteArray shortFile = bmpFile(0x0201, 0, 20);  // width cut after two bytes, no height
    // A file that ends inside its header must still load. The width is read from the bytes present
    // and the height is 0.
    QVERIFY(writeFile(path("short.bmp"), shortFile));
    line(13).font->setCurrentText("BMP");
    dialogs_->answers << path("short.bmp");
    line(13).get_file->click();
    QCOMPARE(window_->form().gwidth, 0x0201);
    QCOMPARE(window_->form().gheight, 0);
    QCOMPARE(std::string(window_->form().graphics[13].view()), "<bmp><G20>" + shortFile.toStdString());
  }

  void cancellingGetGraphicsDropsTheSlotsGraphic() {
    // Loads a graphic, then cancels a second Get graphics. The graphic goes but the message text
    // stays.
    QVERIFY(writeFile(path("logo.bmp"), bmpFile(8, 8)));
    line(13).font->setCurrentText("BMP");
    dialogs_->answers << path("logo.bmp");
    line(13).get_file->click();
    QVERIFY(!window_->form().graphics[13].empty());
    const QString msg = line(13).msg->text();
    line(13).get_file->click();  // cancelled
    QVERIFY(window_->form().graphics[13].empty());
    QCOMPARE(line(13).msg->text(), msg);
  }

  // Saving replaces the file only once every byte is written.
  void aFailedSaveLeavesTheOldFileAndSaysSo() {
    QVERIFY(writeFile(path("MyInfo.txt"), "OLD CONTENT"));
    dialogs_->answers << path("MyInfo.txt");
    // Files may grow to 64 bytes only: the settings text does not fit.
    rlimit before{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 64;
    // SIGXFSZ is ignored first, or going over the limit would end the process instead of failing
    // the write.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    c().save->click();
    // The limit and handler are restored before any check, since a failed QCOMPARE returns at
    // once.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(readFile(path("MyInfo.txt")), QByteArray("OLD CONTENT"));
    QVERIFY2(c().printer_status->text().startsWith("not saved: "), qPrintable(c().printer_status->text()));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"MyInfo.txt"});  // no leftovers
  }

  void savingWhereNoFileCanBeMadeSaysSo() {
    QVERIFY(writeFile(path("plain"), "x"));
    // Creating a file inside a plain file must fail. The status line says why.
    dialogs_->answers << path("plain") + "/MyInfo.txt";  // a file is no folder
    c().save->click();
    QVERIFY2(c().printer_status->text().startsWith("not saved: "), qPrintable(c().printer_status->text()));
    // A save that works afterwards clears the status line, so a message does not outlive its
    // failure.
    dialogs_->answers << path("MyInfo.txt");
    c().save->click();
    QCOMPARE(c().printer_status->text(), QString());
    QCOMPARE(readFile(path("MyInfo.txt")), QByteArray::fromStdString(settings_text(window_->form())));
  }

  void restoringAMissingFileSaysSo() {
    dialogs_->answers << path("gone.txt");
    // The missing file leaves a "cannot read" message in the status line.
    c().restore->click();
    QVERIFY2(c().printer_status->text().startsWith("cannot read "), qPrintable(c().printer_status->text()));
  }

  // What the field shows is what is printed: the mask limits typing only.
  void maskedFieldsShowTheFormsWholeValue() {
    Form saved;
    apply_startup_defaults(saved);
    // These values are longer than the fields' masks allow to be typed. They reach the fields only
    // through a restored file.
    saved.set_text(SlotField::height, 12, "123");
    saved.set_text(SlotField::sd, 12, "25");
    saved.set_setting(Setting::twidth, "3.14159");
    QVERIFY(writeFile(path("wide.txt"), QByteArray::fromStdString(settings_text(saved))));
    dialogs_->answers << path("wide.txt");
    c().restore->click();
    QCOMPARE(line(12).height->text(), QStringLiteral("123"));
    QCOMPARE(line(12).sd->text(), QStringLiteral("25"));
    QCOMPARE(c().twidth->text(), QStringLiteral("3.14159"));
    QVERIFY(hcode().contains("<HW123,1><SD25>"));

    // Typing never makes such a value longer, but it can be shortened.
    line(12).height->setFocus();
    line(12).height->end(false);
    // The field is full for its mask, so an extra digit is refused.
    QTest::keyClicks(line(12).height, "4");
    QCOMPARE(line(12).height->text(), QStringLiteral("123"));
    // Backspace shortens the value, and the form follows. A "9" is then still refused, so the mask
    // keeps the field at "12".
    QTest::keyClick(line(12).height, Qt::Key_Backspace);
    QCOMPARE(window_->form().slot(12).height, std::string("12"));
    QTest::keyClicks(line(12).height, "9");
    QCOMPARE(line(12).height->text(), QStringLiteral("12"));
  }

  void aValueNoMaskFitsCanStillBeShortened() {
    // "ab" fits no digit mask, yet the field shows it and still allows deletion.
    window_->form().set_text(SlotField::width, 12, "ab");
    QCOMPARE(line(12).width->text(), QStringLiteral("ab"));
    line(12).width->setFocus();
    line(12).width->end(false);
    QTest::keyClick(line(12).width, Qt::Key_Backspace);
    QCOMPARE(window_->form().slot(12).width, std::string("a"));
    QTest::keyClick(line(12).width, Qt::Key_Backspace);
    // After both letters are deleted, "7" is accepted and "x" is refused.
    QTest::keyClicks(line(12).width, "7x");
    QCOMPARE(window_->form().slot(12).width, std::string("7"));
  }

  // Bytes that are not UTF-8 go through a field untouched: a keystroke at
  // the end adds exactly that key's bytes.
  void bytesThatAreNotUtf8SurviveAnEdit_data() {
    // Each row is a byte string put into the message. Some rows are not valid UTF-8.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("lone high byte") << QByteArray("A\xFF" "B");
    QTest::newRow("cut sequence") << QByteArray("A\xC3" "B");
    QTest::newRow("Latin-1 text") << QByteArray("caf\xE9 cr\xE8me!");
    QTest::newRow("overlong slash") << QByteArray("x\xC0\xAFy");
    QTest::newRow("encoded surrogate") << QByteArray("x\xED\xA0\x80y");
    QTest::newRow("reserved character itself") << QByteArray("x\xEE\x82\x85y");
    QTest::newRow("valid UTF-8") << QByteArray("gr\xC3\xBC\xC3\x9F dich");
  }
  void bytesThatAreNotUtf8SurviveAnEdit() {
    QFETCH(QByteArray, bytes);
    const std::string value = bytes.toStdString();
    // F13 keeps a last character above 127, so the final bytes of each row are not stripped.
    line(12).font->setCurrentText("F13");
    window_->form().set_text(SlotField::msg, 12, value);
    QCOMPARE(window_->form().slot(12).msg, value);
    line(12).msg->setFocus();
    line(12).msg->end(false);
    // Typing at the end adds exactly the key's byte. Backspace removes only that byte.
    QTest::keyClicks(line(12).msg, "Z");
    QCOMPARE(window_->form().slot(12).msg, value + "Z");
    QTest::keyClick(line(12).msg, Qt::Key_Backspace);
    QCOMPARE(window_->form().slot(12).msg, value);
    // The original bytes reach the ticket code unchanged, followed by the next <RC.
    QVERIFY(window_->preview().ticketCode().find(value + "<RC") != std::string::npos);
  }

  void bytesThatAreNotUtf8AreMarked() {
    line(12).font->setCurrentText("F13");  // keeps a last character above 127
    window_->form().set_text(SlotField::msg, 12, "A\xFF");
    // The lone byte shows as one distinct character in the field. A tooltip marks it, and the
    // tooltip goes when the value is plain again.
    QCOMPARE(line(12).msg->text(), QString("A") + QChar(0xE0FF));
    QVERIFY(!line(12).msg->toolTip().isEmpty());
    window_->form().set_text(SlotField::msg, 12, "A");
    QCOMPARE(line(12).msg->toolTip(), QString());

    // The address and font fields show such bytes the same way. Typing after them keeps them
    // unchanged in the form.
    window_->form().set_setting(Setting::ip_address, "10.0.0.\x80");
    c().ip_address->setFocus();
    c().ip_address->end(false);
    QTest::keyClicks(c().ip_address, "1");
    QCOMPARE(window_->form().setting(Setting::ip_address), std::string("10.0.0.\x80" "1"));
    window_->form().set_text(SlotField::font, 12, "F\xB2");
    QCOMPARE(line(12).font->currentText(), QString("F") + QChar(0xE0B2));
  }

  // A keystroke makes the first copy alone, however many copies there are:
  // the rest of the job is made when PRINT is pressed, the rest of the code
  // as the pane is scrolled to it.
  void aKeystrokeMakesTheFirstCopyAlone() {
    // 100000 copies, with an increment on slot 11, so each copy would differ.
    c().copies->setText("100000");
    window_->form().set_text(SlotField::inc, 11, "1");
    window_->form().request_repaint();
    const PaintResult& pass = window_->preview().lastPaint();
    // The whole print text is the first copy only. None are counted as left out.
    QCOMPARE(pass.copies_left_out, 0);
    QCOMPARE(pass.print_info.size(), pass.first_copy_size);
    QVERIFY(pass.print_info.ends_with("<p>"));
    QCoreApplication::processEvents();
    // The pane holds under 20000 characters but begins with the full code of the pass.
    QVERIFY(c().hcode->heldCharacters() < 20000);
    QVERIFY(c().hcode->toPlainText().startsWith(QString::fromStdString(pass.ticket_code)));
    // Puts copies and the increment back and repaints.
    c().copies->setText("1");
    window_->form().set_text(SlotField::inc, 11, "");
    window_->form().request_repaint();
  }

  void copiesAboveTheCapAreReported() {
    const std::size_t oneCopy = window_->preview().ticketCode().size();
    // One copy over the cap gives exactly 100000 copies of the code. The status line names the
    // cap.
    c().copies->setText("100001");  // `copies` has no rule of its own: read by the next pass
    window_->form().request_repaint();
    QCOMPARE(window_->preview().ticketCode().size(), 100000 * oneCopy);
    QVERIFY2(c().printer_status->text().contains("at most 100000"), qPrintable(c().printer_status->text()));
    // At the cap the message goes again.
    c().copies->setText("100000");
    window_->form().request_repaint();
    QCOMPARE(c().printer_status->text(), QString());
  }

  // The pane holds only the start of a long code, yet copying all of it
  // gives the whole ticket code, with no line break added.
  void theWholeCodeIsCopiedFromALongPane() {
    // 50 copies give a code longer than the pane holds. hcode() still compares equal, so it reads
    // the whole code, not just the held part.
    c().copies->setText("50");
    window_->form().request_repaint();
    const QString code = QString::fromStdString(window_->preview().ticketCode());
    QCOMPARE(hcode(), code);
    QVERIFY(c().hcode->heldCharacters() < code.size());
    c().hcode->setFocus();
    menuEntry("EditSelectAll")->trigger();
    menuEntry("EditCopy")->trigger();
    // Copy after Select All puts the whole code on the clipboard with nothing added. Cut then
    // empties the pane until the next pass.
    QCOMPARE(QGuiApplication::clipboard()->text(), code);
    menuEntry("EditCut")->trigger();
    QCOMPARE(hcode(), QString());
    line(12).row->setValue(5);
    QCOMPARE(hcode(), QString::fromStdString(window_->preview().ticketCode()));
  }

  void theEndOfALongCodeIsReachedWithTheKeyboard() {
    // 400 copies give a code much longer than the part first held.
    c().copies->setText("400");
    window_->form().request_repaint();
    const QString code = QString::fromStdString(window_->preview().ticketCode());
    QCOMPARE(hcode(), code);
    c().hcode->setFocus();
    const qsizetype held = c().hcode->heldCharacters();
    // Ctrl+End makes the pane hold more. What it holds is always a prefix of the code.
    QTest::keyClick(c().hcode, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(c().hcode->heldCharacters() > held);
    QVERIFY(c().hcode->toPlainText() == code.left(c().hcode->heldCharacters()));
    QCOMPARE(hcode(), code);
  }

  // A burst of edits refreshes the pane once, with the last code.
  void aBurstOfEditsShowsTheLastCode() {
    // Three edits in a row, with no events run between them.
    for (const char* text : {"A", "AB", "ABC"}) window_->form().set_text(SlotField::msg, 12, text);
    QVERIFY(!c().hcode->toPlainText().contains("ABC"));  // not yet: the pane follows from the event loop
    // Once the queued refresh runs, the pane shows the last edit's code.
    QVERIFY(hcode().contains("<SD1>ABC<RC"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
