#include "outside/panel/feld.h"

#include "outside/host/surface.h"

#include <QPainter>

Feld::Feld(QWidget* parent) : ControlWidget(parent, QStringLiteral("Feld")) {}

// All four edges, even when the field is only a few pixels high: dark top and left, light
// bottom and right, so it reads as a groove across the page.
void Feld::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    drawPixelLine(painter, r.topLeft(), r.topRight());
    drawPixelLine(painter, r.topLeft(), r.bottomLeft());
    painter.setPen(Qt::white);
    drawPixelLine(painter, r.bottomLeft(), r.bottomRight());
    drawPixelLine(painter, r.topRight(), r.bottomRight());
}
