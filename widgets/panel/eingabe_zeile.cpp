#include "widgets/panel/eingabe_zeile.h"

#include "values/variant.h"
#include "widgets/kit/ansi_codes.h"
#include "widgets/kit/panel_font.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

EingabeZeile::EingabeZeile(QWidget* parent) : ControlWidget(parent, QStringLiteral("EingabeZeile")) {
    setFocusPolicy(Qt::NoFocus);  // the page's focus key feeds the line
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(panelFont(fontSize_, false));
}

void EingabeZeile::setVorgabe(const QString& text) {
    vorgabe_ = text;
    text_ = text;
    cursor_ = static_cast<int>(text_.size());
    update();
}

void EingabeZeile::setMaxLaenge(int16_t length) {
    maxLaenge_ = std::max<int16_t>(0, length);
    update();
}

uint8_t EingabeZeile::Schriftgroesse() const {
    return static_cast<uint8_t>(std::clamp(roundHalfEven(fontSize_), 0.0, 255.0));
}

void EingabeZeile::setSchriftgroesse(float points) {
    fontSize_ = points;
    setFont(panelFont(fontSize_, false));
    update();
}

void EingabeZeile::insert(QChar c) {
    if (text_.size() >= maxLaenge_) return;  // full: the key is refused
    text_.insert(cursor_, c);
    ++cursor_;
}

void EingabeZeile::setTastenCode(int16_t code) {
    const int length = static_cast<int>(text_.size());
    switch (code) {
    case 1008:
        if (cursor_ > 0) text_.remove(--cursor_, 1);
        break;
    case 1013: {
        QString result = text_;
        Ende(result);
        return;
    }
    case 1027: {
        // Escape drops the edit: the line ends with the text it started from.
        text_ = vorgabe_;
        cursor_ = static_cast<int>(text_.size());
        QString result = vorgabe_;
        update();
        Ende(result);
        return;
    }
    case 2011: cursor_ = 0; break;
    case 2013:
        if (cursor_ < length) text_.remove(cursor_, 1);
        break;
    case 2014: cursor_ = length; break;
    case 2020:
        if (cursor_ > 0) --cursor_;
        break;
    case 2022:
        if (cursor_ < length) ++cursor_;
        break;
    default:
        if (code == 254) {
            insert(u'&');
        } else if (code >= 32 && code <= 253 && code != 127) {
            // A character of the panel's code page (Windows-1252: umlauts, ß, the euro sign);
            // the five codes that it leaves undefined, and control codes, do nothing: they
            // would end up invisible in a brand name.
            if (const QChar c = ansi::character(code); !c.isNull()) insert(c);
        }
        break;
    }
    update();
}

void EingabeZeile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, Qt::white);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.drawRect(r.adjusted(1, 1, -2, -2));
    const int pad = 8;
    // Characters used and allowed, at the right edge, so the operator sees how much still
    // fits; red when a start text was already longer. The text never runs under it.
    int counterWidth = 0;
    if (maxLaenge_ > 0) {
        QFont small = font();
        small.setPointSizeF(std::max(8.0, fontSize_ / 3.0));
        painter.setFont(small);
        const QString counter = QStringLiteral("%1/%2").arg(text_.size()).arg(maxLaenge_);
        counterWidth = QFontMetrics(small).horizontalAdvance(counter) + pad;
        painter.setPen(text_.size() > maxLaenge_ ? QColor(0xC0, 0x00, 0x00) : QColor(0x80, 0x80, 0x80));
        painter.drawText(r.adjusted(0, 2, -pad / 2 - 2, -4), Qt::AlignRight | Qt::AlignBottom, counter);
    }
    painter.setFont(font());
    const QFontMetrics fm(font());
    const QRect textArea = r.adjusted(pad, 2, -pad / 2 - counterWidth, -2);
    const int caretX = fm.horizontalAdvance(text_.left(cursor_));
    // Scroll so that the cursor stays in view.
    const int shift = std::max(0, caretX - textArea.width() + 4);
    const int baseline = (r.height() + fm.ascent() - fm.descent()) / 2;
    painter.setClipRect(textArea);
    painter.setPen(Qt::black);
    painter.drawText(textArea.left() - shift, baseline, text_);  // plain text, never markup
    painter.fillRect(textArea.left() - shift + caretX, baseline - fm.ascent(), 3,
                     fm.ascent() + fm.descent(), QColor(0x00, 0x50, 0xC0));
}

void EingabeZeile::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) Click();
}
