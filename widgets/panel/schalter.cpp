#include "widgets/panel/schalter.h"

#include "widgets/kit/panel_font.h"

#include <QMouseEvent>
#include <QPainter>

Schalter::Schalter(int16_t index, QWidget* parent)
    : ControlWidget(parent, QStringLiteral("Schalter")), index_(index) {}

void Schalter::setZustand(bool on) {
    if (zustand_ == on) return;  // the cyclic refresh puts the same state again
    zustand_ = on;
    update();
}

void Schalter::setBedienbar(bool operable) {
    bedienbar_ = operable;
    pressed_ = false;
    update();
}

void Schalter::setPending(bool pending) {
    if (pending_ == pending) return;
    pending_ = pending;
    update();
}

QSize Schalter::sizeHint() const { return {83, 90}; }

void Schalter::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!bedienbar_ || event->button() != Qt::LeftButton) return;
    pressed_ = true;
    update();
}

void Schalter::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool was = pressed_;
    pressed_ = false;
    update();
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (!bedienbar_) TouchRefused(index_);
    else if (was && isEnabled()) SchalterGedrückt(index_);
}

// A rocker switch: a sunken slot with the rocker up and green ("I") when on, down and grey
// ("0") when off. Not operable: the rocker is drawn flat and pale.
void Schalter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    const bool operable = bedienbar_ && isEnabled();
    // A pending state: a green frame, the colour of pending values on the page.
    painter.setPen(pending_ ? QPen(QColor(0x00, 0x80, 0x00), 4) : QPen(QColor(0x40, 0x40, 0x40), 2));
    painter.setBrush(QColor(0x50, 0x50, 0x50));
    painter.drawRoundedRect(r, 6, 6);
    const QRectF slot = r.adjusted(r.width() * 0.12, r.height() * 0.08, -r.width() * 0.12, -r.height() * 0.08);
    QRectF rocker = slot;
    rocker.setHeight(slot.height() * 0.6);
    if (!zustand_) rocker.moveBottom(slot.bottom());
    QColor face = zustand_ ? QColor(0x20, 0xB0, 0x30) : QColor(0xD0, 0xD0, 0xD0);
    if (!operable) face = face.lighter(125);
    if (pressed_) face = face.darker(125);
    painter.setPen(QPen(face.darker(170), 1.5));
    painter.setBrush(face);
    painter.drawRoundedRect(rocker, 4, 4);
    QFont font = panelFont(8, true);
    font.setPixelSize(std::max(10, static_cast<int>(rocker.height() * 0.55)));
    painter.setFont(font);
    painter.setPen(operable ? (zustand_ ? Qt::white : Qt::black) : QColor(0x80, 0x80, 0x80));
    painter.drawText(rocker, Qt::AlignCenter, zustand_ ? QStringLiteral("I") : QStringLiteral("0"));
}
