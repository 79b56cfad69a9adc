#pragma once
// The printed view: the current form's print text rendered as the printer
// would print it, one copy at a time, drawn in place of the layout preview
// from the one rasteriser's dots. "Fit" shows the ticket at the preview's
// place and size; "100 %" gives one printer dot one device pixel, and the
// larger steps more, the ticket then panned within the preview's area. It
// follows every paint pass while shown, keeping its zoom and place, and
// renders only the copy on show, made by itself from its number: showing
// the last of 100,000 copies costs what showing the first does. It shows
// the ticket as designed, or as a chosen printer prints it: with that
// printer's calibration offset applied, as PRINT sends it there.

#include <QComboBox>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "grade/symbol_grade.h"
#include "raster/page_raster.h"
#include "render/job_renderer.h"
#include "render/page.h"

class QAction;

namespace karvel {

class CopyStepper;
class Form;
class TicketSurface;
struct PaintResult;

class PrintedView : public QObject {
  Q_OBJECT

 public:
  // The stepper and the zoom choice are placed on `surface`, beside the
  // preview area.
  PrintedView(TicketSurface* surface, QObject* parent = nullptr);

  bool isShown() const { return shown_; }
  const render::Page& page() const { return page_; }
  const render::RenderResult& rendered() const { return rendered_; }
  // The copy on show, at the printer's dots.
  const raster::PageRaster& dots() const { return dots_; }
  CopyStepper* stepper() const { return stepper_; }
  // The copy on show, from 0.
  int shownCopy() const { return copy_; }
  // The copy on show's symbols graded at its dots: computed when asked,
  // never on a pass, so a long serial run costs nothing until looked at.
  std::vector<grade::SymbolGrade> gradeShownCopy(double growth = 0) const;
  // The same without print growth, kept for the copy as rendered: a
  // repaint, a pass that leaves the copy as it was, or a return to a copy
  // shown shortly before grades nothing again; a pass that changes it
  // grades it once more, when asked. In the order of page().symbols.
  const std::vector<grade::SymbolGrade>& shownCopyGrades();
  // Copies graded for shownCopyGrades() so far.
  int gradedCopies() const { return gradedCopies_; }
  QComboBox* zoomChoice() const { return zoomChoice_; }
  // "as designed", then "as PRINTER prints it" for each printer with an
  // offset (calibration/printer_offset.h).
  QComboBox* printerChoice() const { return printerChoice_; }
  // The printer whose offset the view applies, as the offsets file names
  // it; empty: as designed.
  const QString& printedBy() const { return printer_; }
  // Why the chosen printer's offset could not be applied (the view then
  // shows the ticket as designed); empty when it was, or none is chosen.
  const QString& offsetProblem() const { return offsetProblem_; }
  // Reads the printers and their offsets again; a chosen printer no longer
  // there leaves the view as designed.
  void refreshPrinters();
  // Pixels per printer dot at "Fit": the layout preview's 110.88 pixels per inch.
  double scale() const;
  // Device pixels per printer dot; 0 for "Fit".
  int zoom() const { return zoom_; }
  // The preview's area on the surface, where the ticket is drawn (pixels).
  QRect viewport() const;
  // The printer dot at the viewport's top-left corner while zoomed.
  QPoint pan() const { return pan_; }

  // Takes the print text of the pass just run; renders it when shown.
  void follow(const PaintResult& pass, const Form& form);

  // The zoom steps after "Fit": device pixels per printer dot.
  static constexpr int zoomSteps[] = {1, 2, 4, 8};

 signals:
  // The view was shown or hidden, or another copy chosen; not sent for
  // the passes it follows.
  void copyShown();

 public slots:
  void setShown(bool shown);
  void showCopy(int copy);
  // Empty: as designed.
  void showAsPrintedBy(const QString& printer);
  void zoomIn();
  void zoomOut();

 public:
  // Device pixels per printer dot, 0 for "Fit"; the dot at `around`
  // (surface pixels; the viewport's middle when not given) stays where it is.
  void setZoom(int pixelsPerDot, std::optional<QPointF> around = std::nullopt);
  // Moves the ticket by whole dots within the viewport while zoomed.
  void panTo(QPoint dot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void stepZoom(int direction, std::optional<QPointF> around);
  void updateImage();
  QImage shownImage() const;
  double devicePixelsPerDot() const;  // at the current zoom, Fit included
  QPoint clampedPan(QPoint dot) const;
  std::size_t shownContentKey() const;

  TicketSurface* surface_ = nullptr;
  CopyStepper* stepper_ = nullptr;
  QComboBox* zoomChoice_ = nullptr;
  QComboBox* printerChoice_ = nullptr;
  QString printer_;
  QString offsetProblem_;
  const Form* form_ = nullptr;  // the form of the last pass, whose copy on show is made alone
  render::TicketGeometry geometry_;
  render::RenderResult rendered_;
  render::Page page_;
  raster::PageRaster dots_;
  int copy_ = 0;
  int copyCount_ = 0;
  bool shown_ = false;
  int zoom_ = 0;
  QPoint pan_;
  std::optional<QPointF> panFrom_;  // a drag in the viewport, surface pixels
  QPoint panAtPress_;
  // The last copies graded, newest last, each known by what was graded:
  // its symbols, their bars and the dots.
  struct GradedCopy {
    std::size_t key = 0;
    std::vector<grade::SymbolGrade> grades;
  };
  std::vector<GradedCopy> graded_;
  std::optional<std::size_t> shownKey_;  // the copy on show's, once asked for
  int gradedCopies_ = 0;
};

}  // namespace karvel
