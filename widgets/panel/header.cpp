/*
 * Fills the band with a blue gradient fitted to the current height.
 */
#include "widgets/panel/header.h"

#include <QPainter>

Header::Header(QWidget* parent) : ControlWidget(parent, QStringLiteral("Header")) {}

void Header::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, QColor(0x3A, 0x5A, 0x8C));
    band.setColorAt(1, QColor(0x22, 0x38, 0x60));
    painter.fillRect(rect(), band);
    painter.setPen(QPen(QColor(0x10, 0x18, 0x30), 2));
    // A two-pixel pen centred here covers the last two pixel rows.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
