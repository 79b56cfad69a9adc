#include "painter/page_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QString>
#include <cmath>
#include <variant>

#include "painter/preview_painter.h"

namespace karvel {
namespace {

using namespace karvel::render;

constexpr double reference_pixels = 100;  // glyphs are drawn at this size, then fitted to the cell

bool finite(double v) { return std::isfinite(v); }

double degrees(Turn turn) {
  switch (turn) {
    case Turn::none: return 0;
    case Turn::clockwise: return 90;  // local right becomes page down
    case Turn::half: return 180;
    case Turn::counter_clockwise: return 270;
  }
  return 0;
}

void paint(QPainter& painter, const FilledRect& r) {
  if (!finite(r.x) || !finite(r.y) || !finite(r.width) || !finite(r.height)) return;
  painter.fillRect(QRectF(r.x, r.y, r.width, r.height), Qt::black);
}

void paint(QPainter& painter, const OutlineBox& b) {
  if (!finite(b.x) || !finite(b.y) || !finite(b.width) || !finite(b.height) || !finite(b.line)) return;
  QPen pen(Qt::black);
  pen.setWidthF(b.line);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  const double inset = b.line / 2;  // the line lies inside the box
  painter.drawRect(QRectF(b.x + inset, b.y + inset, b.width - b.line, b.height - b.line));
}

// The run fills its cells exactly: the glyphs are stretched so that each
// character takes one cell's width and the line one cell's height.
void paint(QPainter& painter, const TextRun& t) {
  if (!finite(t.x) || !finite(t.y) || !finite(t.cell_width) || !finite(t.cell_height)) return;
  if (t.text.empty() || t.cell_width <= 0 || t.cell_height <= 0) return;
  QFont font(QString::fromStdString(t.face));
  font.setBold(t.bold);
  font.setItalic(t.italic);
  font.setPixelSize(static_cast<int>(reference_pixels));
  const QString text = QString::fromUtf8(t.text.data(), static_cast<qsizetype>(t.text.size()));
  const QFontMetricsF metrics(font);
  const double advance = metrics.horizontalAdvance(text);
  if (advance <= 0 || metrics.height() <= 0) return;
  painter.save();
  painter.translate(t.x, t.y);
  painter.rotate(degrees(t.turn));
  painter.scale(t.cell_width * static_cast<double>(t.characters) / advance, t.cell_height / metrics.height());
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(0, metrics.ascent()), text);
  painter.restore();
}

// One dot per pixel; white dots stay see-through, as on paper.
void paint(QPainter& painter, const Bitmap& b) {
  if (!finite(b.x) || !finite(b.y) || b.width <= 0 || b.height <= 0) return;
  if (b.dark.size() != static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height)) return;
  QImage picture(b.width, b.height, QImage::Format_ARGB32);
  if (picture.isNull()) return;
  picture.fill(Qt::transparent);
  std::size_t i = 0;
  for (int y = 0; y < b.height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < b.width; ++x, ++i) {
      if (b.dark[i]) line[x] = qRgb(0, 0, 0);
    }
  }
  painter.save();
  painter.translate(b.x, b.y);
  painter.rotate(degrees(b.turn));
  painter.drawImage(QPointF(0, 0), picture);
  painter.restore();
}

}  // namespace

void paintPage(QPainter& painter, const Page& page) {
  installPreviewFontSubstitutions();
  painter.save();
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Bars and dots keep hard edges, as the print head makes them.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  const QRectF paper(0, 0, page.width, page.height);
  painter.fillRect(paper, Qt::white);
  painter.setClipRect(paper, Qt::IntersectClip);  // nothing prints beyond the ticket
  for (const PageItem& item : page.items) {
    std::visit([&painter](const auto& shape) { paint(painter, shape); }, item);
  }
  painter.restore();
}

QImage renderPage(const Page& page) {
  QImage image(std::max(page.width, 1), std::max(page.height, 1), QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page);
  painter.end();
  return image;
}

}  // namespace karvel
