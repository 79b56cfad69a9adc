#pragma once
// Draws a rendered ticket (render/page.h) with QPainter: white paper, black
// rectangles, text runs fitted to their character cells in the preview's
// screen faces, 1-bit pictures and outline boxes. Used by the window's
// printed view and by `karvel render`.

#include <QImage>

#include "render/page.h"

class QPainter;

namespace karvel {

// Paints the page from the painter's origin, one unit per printer dot: the
// caller scales the painter to the size it wants. Items with coordinates
// that are not finite are skipped. The painter's state is restored.
void paintPage(QPainter& painter, const render::Page& page);

// The page at printer resolution, one pixel per dot, on white.
QImage renderPage(const render::Page& page);

}  // namespace karvel
