#include "widgets/panel/feld.h"

#include "widgets/kit/edges.h"

#include <QPainter>

Feld::Feld(QWidget* parent) : ControlWidget(parent, QStringLiteral("Feld")) {}

// All four edges, even when the field is only a few pixels high: dark top and left, light
// bottom and right, so it reads as a groove across the page.
void Feld::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    drawEdges(painter, r, QColor(0x60, 0x60, 0x60), Qt::white);
}
