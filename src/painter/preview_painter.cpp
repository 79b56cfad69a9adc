#include "painter/preview_painter.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <variant>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QString>

#include "raster/installed_faces.h"

namespace karvel {
namespace {

// Text sizes are points at 72 per inch, as the preview's geometry assumes
// (72 × 1.54 pixels per inch), so one point is one pixel.
constexpr int default_text_pixels = 12;  // size 0: the platform default

bool finite(double v) { return std::isfinite(v); }
bool usable_scale(double s) { return finite(s) && s != 0.0; }

QColor colour_of(Rgb rgb, int transparency) {
  QColor c(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
  int percent = std::clamp(transparency, 0, 100);
  c.setAlphaF(static_cast<float>((100 - percent) / 100.0));
  return c;
}

QFont font_of(const PreviewText& t) {
  QFont font(QString::fromStdString(t.font));
  font.setBold(t.bold);
  font.setItalic(t.italic);
  font.setPixelSize(t.size > 0 ? t.size : default_text_pixels);
  return font;
}

void paint(QPainter& painter, const PreviewText& t) {
  if (!usable_scale(t.scale_x) || !usable_scale(t.scale_y)) return;
  if (!finite(t.x) || !finite(t.y) || !finite(t.rotation) || t.text.empty()) return;
  painter.save();
  // The shape is drawn on a scaled surface: the scales apply to the anchor
  // and to the glyphs, the rotation turns the shape about its anchor.
  painter.scale(t.scale_x, t.scale_y);
  painter.translate(t.x, t.y);
  painter.rotate(t.rotation * 180.0 / std::numbers::pi);  // radians, clockwise on screen
  QFont font = font_of(t);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // Anchor at the top-left corner: horizontal left, vertical top.
  painter.drawText(QPointF(0.0, QFontMetricsF(font).ascent()), QString::fromUtf8(t.text.data(),
                                                                                   static_cast<int>(t.text.size())));
  painter.restore();
}

void paint(QPainter& painter, const PreviewRect& r) {
  if (!usable_scale(r.scale_x) || !usable_scale(r.scale_y)) return;
  if (!finite(r.x) || !finite(r.y) || !finite(r.width) || !finite(r.height) || !finite(r.pen_size)) return;
  if (r.transparency >= 100) return;
  painter.save();
  painter.scale(r.scale_x, r.scale_y);
  QPen pen(colour_of(r.colour, r.transparency));
  double pen_size = std::max(r.pen_size, 0.0);
  pen.setWidthF(pen_size);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // The outline lies inside the rectangle, as the framework's pen does.
  double inset = pen_size / 2.0;
  QRectF box(r.x + inset, r.y + inset, std::max(r.width - pen_size, 0.0), std::max(r.height - pen_size, 0.0));
  painter.drawRect(box);
  painter.restore();
}

}  // namespace

void installPreviewFontSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The same families the printed ticket's glyphs come from.
    for (const raster::InstalledFace& face : raster::installed_faces) {
      QFont::insertSubstitution(QString::fromUtf8(face.preview_face.data(), static_cast<qsizetype>(face.preview_face.size())),
                                QString::fromUtf8(face.family.data(), static_cast<qsizetype>(face.family.size())));
    }
  });
}

void paintDisplayList(QPainter& painter, const DisplayList& list) {
  installPreviewFontSubstitutions();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const PreviewItem& item : list) {
    std::visit([&painter](const auto& shape) { paint(painter, shape); }, item);
  }
  painter.restore();
}

QImage renderPreview(const DisplayList& list, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  paintDisplayList(painter, list);
  painter.end();
  return image;
}

}  // namespace karvel
