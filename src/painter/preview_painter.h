#pragma once
// The one place that turns the paint pass's display list into pixels. The
// window paints it on its own surface; `karvel preview` renders it to a file.

#include <QImage>
#include <QSize>

#include "form/display_list.h"

class QPainter;

namespace karvel {

// Maps the preview's font names ("menlo", "courier new", "courier",
// "comic sans MS", "verdana") to free look-alikes, so the preview looks the
// same on every machine. Safe to call more than once.
void installPreviewFontSubstitutions();

// Draws the list from the painter's origin (the surface's top-left corner).
// Items with a non-finite or zero scale, or a non-finite coordinate, are
// skipped. The painter's state is restored afterwards.
void paintDisplayList(QPainter& painter, const DisplayList& list);

// The list painted on a white image of `size`.
QImage renderPreview(const DisplayList& list, QSize size);

}  // namespace karvel
