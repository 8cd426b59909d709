#include "widgets/host/surface.h"

#include "widgets/host/child_control.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

bool whole(qreal v) { return std::isfinite(v) && v == std::floor(v); }

// Whether a line between these ends, with the painter as it is, covers exactly the rectangle
// of pixels between them (one pixel wide, both ends included). That holds for an aliased,
// solid, square-capped pen of width 0 or 1, drawn over, at full opacity, under no transform
// but a shift by whole pixels, from whole pixel to whole pixel along a row or a column.
bool coversRectangle(const QPainter& painter, const QPointF& a, const QPointF& b) {
    if (a.x() != b.x() && a.y() != b.y()) return false;
    if (!whole(a.x()) || !whole(a.y()) || !whole(b.x()) || !whole(b.y())) return false;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || !whole(t.dx()) || !whole(t.dy())) return false;
    const QPen& pen = painter.pen();
    const bool onePixel = pen.widthF() == 0.0 || pen.widthF() == 1.0;
    return pen.style() == Qt::SolidLine && onePixel && pen.capStyle() == Qt::SquareCap &&
           pen.brush().style() == Qt::SolidPattern && !(painter.renderHints() & QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

void fillCovered(QPainter& painter, const QPointF& a, const QPointF& b) {
    const QPointF from(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    const QPointF to(std::max(a.x(), b.x()) + 1, std::max(a.y(), b.y()) + 1);
    painter.fillRect(QRectF(from, to), painter.pen().color());
}

// QPainter draws integer and floating lines through their own paths: each keeps its own.
template <typename Point>
void drawLineOrFill(QPainter& painter, const Point& a, const Point& b) {
    if (coversRectangle(painter, a, b)) {
        fillCovered(painter, a, b);
    } else {
        painter.drawLine(a, b);
    }
}

}  // namespace

void drawPixelLine(QPainter& painter, const QPoint& a, const QPoint& b) { drawLineOrFill(painter, a, b); }
void drawPixelLine(QPainter& painter, const QPointF& a, const QPointF& b) { drawLineOrFill(painter, a, b); }

void Surface::line(float x1, float y1, float x2, float y2, QColor color, int lineWidth) {
    calls_.push_back({DrawCall::Shape::Line, x1, y1, x2, y2, color, lineWidth});
}

void Surface::box(float x1, float y1, float x2, float y2, QColor color, int lineWidth) {
    calls_.push_back({DrawCall::Shape::Box, x1, y1, x2, y2, color, lineWidth});
}

void Surface::filledBox(float x1, float y1, float x2, float y2, QColor color) {
    calls_.push_back({DrawCall::Shape::FilledBox, x1, y1, x2, y2, color, 1});
}

void Surface::paint(QPainter& painter) const {
    const float sx = screenTwipsPerPixelX();
    const float sy = screenTwipsPerPixelY();
    for (const DrawCall& c : calls_) {
        const QPointF a(c.x1 / sx, c.y1 / sy);
        const QPointF b(c.x2 / sx, c.y2 / sy);
        QPen pen(c.color);
        pen.setWidth(c.lineWidth);
        painter.setPen(pen);
        switch (c.shape) {
        case DrawCall::Shape::Line: drawPixelLine(painter, a, b); break;
        case DrawCall::Shape::Box: painter.setBrush(Qt::NoBrush); painter.drawRect(QRectF(a, b).normalized()); break;
        case DrawCall::Shape::FilledBox: painter.fillRect(QRectF(a, b).normalized(), c.color); break;
        }
    }
}

QColor colorFromBgr(long long bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

long long bgrFromColor(const QColor& color) {
    return static_cast<long long>(color.red()) | (static_cast<long long>(color.green()) << 8) |
           (static_cast<long long>(color.blue()) << 16);
}
