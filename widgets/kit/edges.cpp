/*
 * Outlines a rectangle in two colours; the bottom and right lines come last, so the bottom-left
 * and top-right corner pixels take the second colour.
 */
#include "widgets/kit/edges.h"

#include "widgets/host/surface.h"

#include <QPainter>

void drawEdges(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    drawPixelLine(painter, r.topLeft(), r.topRight());
    drawPixelLine(painter, r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    drawPixelLine(painter, r.bottomLeft(), r.bottomRight());
    drawPixelLine(painter, r.topRight(), r.bottomRight());
}
