#pragma once
// The printed view: the current form's print text rendered as the printer
// would print it, one copy at a time, drawn in place of the layout preview
// at the preview's scale. It follows every paint pass while shown and
// renders only the copy on show.

#include <QImage>
#include <QObject>
#include <string>

#include "render/job_renderer.h"
#include "render/page.h"

namespace karvel {

class CopyStepper;
class Form;
class TicketSurface;
struct PaintResult;

class PrintedView : public QObject {
  Q_OBJECT

 public:
  // The stepper is placed on `surface`, in the preview area.
  PrintedView(TicketSurface* surface, QObject* parent = nullptr);

  bool isShown() const { return shown_; }
  const render::Page& page() const { return page_; }
  const render::RenderResult& rendered() const { return rendered_; }
  CopyStepper* stepper() const { return stepper_; }
  // Pixels per printer dot: the layout preview's 110.88 pixels per inch.
  double scale() const;

  // Takes the print text of the pass just run; renders it when shown.
  void follow(const PaintResult& pass, const Form& form);

 public slots:
  void setShown(bool shown);
  void showCopy(int copy);

 private:
  void render();
  QImage shownImage() const;

  TicketSurface* surface_ = nullptr;
  CopyStepper* stepper_ = nullptr;
  const std::string* job_ = nullptr;  // the last pass's print_info
  render::TicketGeometry geometry_;
  render::RenderResult rendered_;
  render::Page page_;
  int copy_ = 0;
  int copyCount_ = 0;
  bool shown_ = false;
};

}  // namespace karvel
