/*
 * showHint stores the text and starts a single-shot timer; the timeout or a mouse release hides
 * the line again, and paintEvent fits the text to the current size at each paint.
 */
#include "widgets/panel/hint_line.h"

#include "widgets/kit/panel_font.h"

#include <QMouseEvent>
#include <QPainter>

HintLine::HintLine(QWidget* parent) : ControlWidget(parent, QStringLiteral("HintLine")) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { hide(); });
    hide();
}

void HintLine::showHint(const QString& text, int milliseconds) {
    text_ = text;
    // Starting a running timer restarts it, so the time left from an earlier hint cannot cut this
    // one short.
    timer_.start(milliseconds);
    show();
    raise();
    update();
}

// A pale yellow band with a dark edge, the text centred in the panel's bold font, sized to
// the band and narrowed until it fits.
void HintLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFF, 0xF4, 0xB0));
    painter.setPen(QPen(QColor(0x80, 0x60, 0x00), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    QFont font = panelFont(8, true);
    // A height of 40 starts at 24 pixels; the narrowing stops at 10, even if the text is still too
    // wide.
    int pixels = std::max(10, height() * 62 / 100);
    font.setPixelSize(pixels);
    const int room = width() - 16;
    while (pixels > 10 && QFontMetrics(font).horizontalAdvance(text_) > room) font.setPixelSize(--pixels);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

void HintLine::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    timer_.stop();
    hide();
}
