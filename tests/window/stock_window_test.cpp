// The stock in the window: its artwork under the layout preview and the
// printed view at the ticket's true size and the opacity set, never in the
// job; a user's stock saved and found again after a restart; a recent file
// opened again with its stock; the calibration dialog keeping a printer's
// offset; the printed view as a calibrated printer prints the ticket.

#include <QImage>
#include <QSpinBox>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include "calibration/printer_offset.h"
#include "pass/paint_pass.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "window/form_files.h"
#include "stock/stock_library.h"
#include "window/calibration_dialog.h"
#include "window/printed_view.h"
#include "window/session_store.h"
#include "window/stock_feature.h"
#include "window/ticket_surface.h"
#include "window_test_support.h"

namespace karvel::testing {

class StockWindowTest : public QObject, public WindowFixture {
  Q_OBJECT

 private:
  QTemporaryDir art_;
  // Artwork in two halves: red on the left, blue on the right.
  QString writeArtwork() const {
    QImage art(200, 100, QImage::Format_RGB32);
    art.fill(QColor(0, 0, 255));
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) art.setPixelColor(x, y, QColor(255, 0, 0));
    }
    const QString file = art_.filePath(QStringLiteral("face.png"));
    art.save(file);
    return file;
  }

  // A user stock of 2 by 1 inches at 200 dpi with that artwork.
  void writeStock() const {
    const std::filesystem::path folder = stock::user_stock_folder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "test.stock") << "[Test face]\nlength = 2\nwidth = 1\nresolution = 200\nartwork = "
                                         << writeArtwork().toStdString()
                                         << "\nkeep-clear = 150,20,40,40 logo\n";
  }

  QImage grabSurface() const {
    QCoreApplication::processEvents();
    return window_->surface()->grab().toImage();
  }

  static bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  }

 private slots:
  void init() {
    std::filesystem::remove_all(stock::user_stock_folder());
    writeStock();
    QVERIFY(startWindow());
    window_->form().clear_fields();  // only the outline is drawn
  }
  void cleanup() { stopWindow(); }

  // At 110.88 pixels an inch the 2 by 1 inch artwork covers 221.76 by
  // 110.88 pixels from the top-left corner: its red half up to 110.88.
  void artworkLiesUnderThePreviewAtItsPlaceAndOpacity() {
    StockFeature& stock = window_->stock();
    QVERIFY(stock.choose(QStringLiteral("Test face")));
    QCOMPARE(window_->form().setting(Setting::tlength), std::string("2"));
    QCOMPARE(window_->form().setting(Setting::twidth), std::string("1"));
    QVERIFY(!stock.artwork().isNull());
    QVERIFY(stock.showArtwork()->isChecked());

    stock.showArtwork()->setChecked(false);
    const QImage bare = grabSurface();
    stock.showArtwork()->setChecked(true);
    stock.setArtworkOpacity(1.0);
    const QImage opaque = grabSurface();
    stock.setArtworkOpacity(0.5);
    const QImage half = grabSurface();

    const QPoint red(50, 60), blue(170, 60), beyond(240, 60), below(50, 120);
    QVERIFY(near(opaque.pixelColor(red), QColor(255, 0, 0)));
    QVERIFY(near(opaque.pixelColor(blue), QColor(0, 0, 255)));
    const QColor paper = bare.pixelColor(red);
    const QColor blended((255 + paper.red()) / 2, paper.green() / 2, paper.blue() / 2);
    QVERIFY2(near(half.pixelColor(red), blended), qPrintable(half.pixelColor(red).name() + " " + blended.name()));
    // Nothing of it past the ticket's true size.
    QCOMPARE(opaque.pixelColor(beyond), bare.pixelColor(beyond));
    QCOMPARE(opaque.pixelColor(below), bare.pixelColor(below));
    // The keep-clear area outlined: its left edge at 150 dots.
    const int edge = qRound(150 * 72 * 1.54 / 203);
    QVERIFY(opaque.pixelColor(edge, 25) != QColor(0, 0, 255));
  }

  // Under the printed view the paper is the artwork where nothing prints.
  void artworkLiesUnderThePrintedView() {
    StockFeature& stock = window_->stock();
    QVERIFY(stock.choose(QStringLiteral("Test face")));
    stock.setArtworkOpacity(0.5);
    window_->menus()->printedTicket()->setChecked(true);
    const QImage printed = grabSurface();
    QVERIFY2(near(printed.pixelColor(50, 60), QColor(255, 128, 128)), qPrintable(printed.pixelColor(50, 60).name()));
    QVERIFY(near(printed.pixelColor(170, 60), QColor(128, 128, 255)));
  }

  // The artwork never reaches the printer: the job is the one of the size
  // typed by hand.
  void artworkIsAbsentFromTheJob() {
    QVERIFY(window_->stock().choose(QStringLiteral("Test face")));
    Form typed = window_->form();
    const std::string job = paint_pass(window_->form()).print_info;
    Form fresh;
    fresh.set_setting(Setting::dpi, "200");
    QCOMPARE(job, paint_pass(typed).print_info);
    QVERIFY(job.find("PNG") == std::string::npos);
    QVERIFY(job.find("face.png") == std::string::npos);
  }

  void aUserStockSurvivesARestart() {
    window_->form().set_setting(Setting::tlength, "4.5");
    window_->form().lose_focus(Setting::tlength);
    QVERIFY(window_->stock().saveAsStock(QStringLiteral("Mine")));
    stopWindow();
    QVERIFY(startWindow());
    const std::optional<stock::Stock> mine = stock::find_stock(window_->stock().library(), "Mine");
    QVERIFY(mine.has_value());
    QCOMPARE(mine->tlength, std::string("4.5"));
    window_->form().set_setting(Setting::tlength, "6.0");
    window_->form().lose_focus(Setting::tlength);
    QVERIFY(window_->stock().choose(QStringLiteral("Mine")));
    QCOMPARE(window_->form().setting(Setting::tlength), std::string("4.5"));
  }

  // The recovery file keeps the stock's name; recovering gives it back.
  void aRecoveredSessionKeepsItsStock() {
    QVERIFY(window_->stock().choose(QStringLiteral("Test face")));
    QVERIFY(window_->fileWork().session()->writeNow());
    stopWindow();
    QVERIFY(startWindow());
    QVERIFY(!window_->stock().current().has_value());
    QVERIFY(window_->fileWork().recoverLastSession());
    QVERIFY(window_->stock().current().has_value());
    QCOMPARE(window_->stock().current()->name, std::string("Test face"));
    QCOMPARE(window_->form().setting(Setting::tlength), std::string("2"));
  }

  // A recent file keeps the stock it was saved or opened with beside it,
  // in the window's settings, never in the file; opening it again chooses
  // that stock again, across a restart too.
  void aRecentFileBringsItsStockBack() {
    FormFiles* files = window_->fileWork().files();
    // Kept across the restart, unlike the fixture's scratch folder.
    const QString faced = art_.filePath(QStringLiteral("faced.txt"));
    const QString plain = art_.filePath(QStringLiteral("plain.txt"));
    QVERIFY(window_->stock().choose(QStringLiteral("Test face")));
    dialogs_->answers << faced;
    QVERIFY(files->saveAs());
    QVERIFY(!readFile(faced).contains("Test face"));
    QVERIFY(window_->stock().choose(QString()));
    dialogs_->answers << plain;
    QVERIFY(files->saveAs());
    QCOMPARE(files->recent().stockOf(faced), std::optional<QString>(QStringLiteral("Test face")));
    QCOMPARE(files->recent().stockOf(plain), std::optional<QString>(QString()));
    QCOMPARE(files->recent().stockOf(art_.filePath(QStringLiteral("never.txt"))), std::optional<QString>());

    QVERIFY(files->openPath(faced));
    QVERIFY(window_->stock().current().has_value());
    QCOMPARE(window_->stock().current()->name, std::string("Test face"));
    QVERIFY(!files->isModified());  // the file's size, not typed again
    QVERIFY(files->openPath(plain));
    QVERIFY(!window_->stock().current().has_value());

    stopWindow();
    QVERIFY(startWindow());
    QVERIFY(window_->fileWork().files()->recent().paths().contains(faced));
    QVERIFY(window_->fileWork().files()->openPath(faced));
    QVERIFY(window_->stock().current().has_value());
    QCOMPARE(window_->stock().current()->name, std::string("Test face"));

    // A file that leaves the list takes its stock along.
    window_->fileWork().files()->recent().remove(faced);
    QVERIFY(!QSettings().value(QStringLiteral("files/recentStocks")).toMap().contains(faced));
  }

  // As designed by default; as a calibrated printer prints it, the view is
  // the core's rendering of the job with the printer's offset applied.
  void printedViewShowsTheTicketAsAPrinterPrintsIt() {
    Form& form = window_->form();
    form.set_text(SlotField::msg, 3, "ADMIT ONE");
    form.set_row(3, 60);
    form.set_column(3, 40);
    form.set_text(SlotField::font, 4, "code128");
    form.set_text(SlotField::msg, 4, "K1234");
    form.set_text(SlotField::height, 4, "40");
    form.set_row(4, 120);
    form.set_column(4, 80);
    const std::string key = "10.0.0.7:9100";
    QVERIFY(calibration::store_offset(key, {6, -4}));

    PrintedView* view = window_->preview().printedView();
    view->refreshPrinters();
    window_->menus()->printedTicket()->setChecked(true);
    QVERIFY(view->printerChoice()->isVisible());
    QCOMPARE(view->printerChoice()->currentText(), QStringLiteral("as designed"));
    QVERIFY(view->printerChoice()->findData(QString::fromStdString(key)) > 0);

    const auto rendered = [](const Form& source) {
      const render::RenderResult job = render::render_job(paint_pass(source).print_info, render::geometry_of(source));
      return raster::rasterise(job.pages.at(0));
    };
    Form moved = form;
    moved.on_change({});
    moved.on_repaint_request({});
    for (int s = 0; s < Form::encoded_slot_count; ++s) {
      moved.set_row(s, moved.slot(s).row.value() - 4);
      moved.set_column(s, moved.slot(s).column.value() + 6);
    }
    const raster::PageRaster designed = rendered(form);
    const raster::PageRaster offset = rendered(moved);
    QVERIFY(designed.pixels != offset.pixels);

    form.request_repaint();
    QVERIFY(view->dots().pixels == designed.pixels);
    view->showAsPrintedBy(QString::fromStdString(key));
    QCOMPARE(view->printedBy(), QString::fromStdString(key));
    QVERIFY(view->offsetProblem().isEmpty());
    QCOMPARE(view->dots().width, offset.width);
    QCOMPARE(view->dots().height, offset.height);
    QVERIFY(view->dots().pixels == offset.pixels);
    // It follows the form while it shows a printer's print.
    form.set_column(3, 50);
    form.request_repaint();
    moved.set_column(3, 56);
    QVERIFY(view->dots().pixels == rendered(moved).pixels);

    // An offset that would push a slot off the ticket: as designed, and why.
    QVERIFY(calibration::store_offset(key, {-100, 0}));
    view->refreshPrinters();
    QVERIFY(view->offsetProblem().contains(QStringLiteral("left edge")));
    QVERIFY(view->dots().pixels == rendered(form).pixels);

    view->showAsPrintedBy(QString());
    QCOMPARE(view->printerChoice()->currentText(), QStringLiteral("as designed"));
    QVERIFY(calibration::store_offset(key, {0, 0}));
  }

  void calibrationDialogKeepsThePrintersOffset() {
    CalibrationDialog dialog(QStringLiteral("10.0.0.7"));
    QCOMPARE(dialog.printerKey(), QStringLiteral("10.0.0.7:9100"));
    dialog.across()->setValue(-6);
    dialog.down()->setValue(4);
    dialog.accept();
    QCOMPARE(calibration::offset_of("10.0.0.7:9100")->across, -6);
    QCOMPARE(calibration::offset_of("10.0.0.7:9100")->down, 4);
    CalibrationDialog again(QStringLiteral("10.0.0.7:9100"));
    QCOMPARE(again.across()->value(), -6);
    QSignalSpy asked(&again, &CalibrationDialog::printTicketRequested);
    again.printTicket()->click();
    QCOMPARE(asked.count(), 1);
  }
};

}  // namespace karvel::testing

QTEST_MAIN(karvel::testing::StockWindowTest)
#include "stock_window_test.moc"
