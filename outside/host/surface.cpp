/*
 * Records shapes in twips and replays them on a painter in call order, leaving the list intact for
 * the next repaint; colours convert to and from numbers with red in the lowest byte.
 */
#include "outside/host/surface.h"

#include "outside/host/child_control.h"

#include <QPainter>
#include <QPen>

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
    // Twips become pixels only here: at 15 twips per pixel, x 300 lands on 20, while the line
    // width passes unscaled.
    const float sx = screenTwipsPerPixelX();
    const float sy = screenTwipsPerPixelY();
    for (const DrawCall& c : calls_) {
        const QPointF a(c.x1 / sx, c.y1 / sy);
        const QPointF b(c.x2 / sx, c.y2 / sy);
        QPen pen(c.color);
        pen.setWidth(c.lineWidth);
        painter.setPen(pen);
        switch (c.shape) {
        case DrawCall::Shape::Line: painter.drawLine(a, b); break;
        // normalized() accepts the corners in either order, and clearing the brush keeps the box
        // hollow.
        case DrawCall::Shape::Box: painter.setBrush(Qt::NoBrush); painter.drawRect(QRectF(a, b).normalized()); break;
        case DrawCall::Shape::FilledBox: painter.fillRect(QRectF(a, b).normalized(), c.color); break;
        }
    }
}

// Bits above the low 24 are ignored: 0x0000FF is red, 0xFF0000 blue.
QColor colorFromBgr(long long bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

long long bgrFromColor(const QColor& color) {
    return static_cast<long long>(color.red()) | (static_cast<long long>(color.green()) << 8) |
           (static_cast<long long>(color.blue()) << 16);
}
