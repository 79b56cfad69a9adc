#pragma once
// The ticket stock in the window: the Stock menu (every stock of the
// library, "Save as Stock…", "Artwork Opacity…", "Printer Calibration…",
// "Print Calibration Ticket" through PRINT's path),
// View → "Show Stock Artwork", and the stock's artwork drawn under the
// layout preview and the printed view at the ticket's true size with its
// keep-clear areas outlined. Choosing a stock types its resolution, width
// and length into the form as the operator would, as one step of the form
// history; its name is kept with the session, never in the settings file.

#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

#include "stock/stock.h"
#include "stock/stock_library.h"

class QAction;
class QActionGroup;
class QMenu;
class QPainter;

namespace karvel {

class FilesFeature;
class PreviewFeature;
class PrintingFeature;
class WindowParts;

class StockFeature : public QObject {
  Q_OBJECT

 public:
  StockFeature(WindowParts& parts, PreviewFeature& preview, FilesFeature& files, PrintingFeature& printing,
               QObject* parent = nullptr);
  ~StockFeature() override;

  // The library as read when the window was made or a stock last saved.
  const stock::StockLibrary& library() const { return library_; }
  // The form's stock; none until one is chosen.
  const std::optional<stock::Stock>& current() const { return current_; }
  // Chooses the stock of that name (false when there is none); an empty
  // name chooses none.
  bool choose(const QString& name);
  // "Save as Stock…" without its question: the form's size and resolution,
  // with the current stock's artwork, sensing and areas, under `name`.
  // The saved stock becomes the current one; the error is on the status line.
  bool saveAsStock(const QString& name);

  QMenu* menu() const { return menu_; }
  QAction* showArtwork() const { return showArtwork_; }
  // 0 to 1; 0.5 unless set.
  double artworkOpacity() const { return opacity_; }
  void setArtworkOpacity(double opacity);
  const QImage& artwork() const { return artwork_; }

 signals:
  void stockChosen();

 private:
  // The stock becomes the form's; with `typeSize` its size is typed in.
  bool take(const QString& name, bool typeSize);
  void fillMenu();
  void paintUnder(QPainter& painter, bool printed) const;
  void saveAsStockAsked();
  void opacityAsked();
  void calibrationAsked();

  WindowParts& parts_;
  PreviewFeature& preview_;
  FilesFeature& files_;
  PrintingFeature& printing_;
  stock::StockLibrary library_;
  std::optional<stock::Stock> current_;
  QImage artwork_;
  double opacity_ = 0.5;
  QMenu* menu_ = nullptr;
  QActionGroup* choices_ = nullptr;
  QAction* showArtwork_ = nullptr;
};

}  // namespace karvel
