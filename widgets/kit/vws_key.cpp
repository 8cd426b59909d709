/*
 * Draws a small push key and translates Qt input into its events. A press and release of the mouse
 * become Click, with pressed_ linking the mouse handlers to the painting. Each key press runs
 * through two static translators, one for the key code and one for the character, and a result of
 * 0 means that the matching event is not raised. One keystroke can therefore raise both KeyDown
 * and KeyPress, in that order, or just one of them.
 */
#include "widgets/kit/vws_key.h"

#include "widgets/kit/ansi_codes.h"
#include "widgets/kit/edges.h"
#include "widgets/kit/input_codes.h"
#include "widgets/kit/panel_font.h"

#include <QKeyEvent>
#include <QPainter>

VWSKey::VWSKey(QWidget* parent) : ControlWidget(parent, QStringLiteral("VWSKey")) {
    setFocusPolicy(Qt::StrongFocus);
    setFont(panelFont(10, true));
}

void VWSKey::setCaption(const QString& caption) {
    caption_ = caption;
    update();
}

int16_t VWSKey::windowsKeyCode(int qtKey) {
    // Qt names letter keys by their capital, so "a" and "A" both give 65; the shift state tells
    // them apart.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return static_cast<int16_t>(qtKey);  // the same codes
    // F1 to F24 are consecutive in both numberings: F5 gives 112 + 4 = 116.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return static_cast<int16_t>(112 + (qtKey - Qt::Key_F1));
    switch (qtKey) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Punctuation keys end here, so they raise no KeyDown but can still raise KeyPress.
    default: return 0;
    }
}

int16_t VWSKey::characterCode(const QKeyEvent& event) {
    // Decided by the key, not by its text, because the text attached to these keys can vary with
    // platform and modifiers.
    switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: return 9;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    // The character's code in the panel's code page (Windows-1252): "ä" 228, "€" 128; a
    // character that the code page lacks gives none.
    const QChar c = text.at(0);
    // Delete can carry the control character 127 as its text; it is reported by KeyDown as 46, not
    // as a character.
    if (c.unicode() == 127) return 0;
    return ansi::code(c);
}

void VWSKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), pressed_ ? QColor(0xA0, 0xA0, 0xA0) : QColor(0xC0, 0xC0, 0xC0));
    const QColor light(Qt::white), dark(0x40, 0x40, 0x40);
    drawEdges(painter, r, pressed_ ? dark : light, pressed_ ? light : dark);
    if (!caption_.isEmpty()) {
        painter.setPen(isEnabled() ? Qt::black : Qt::gray);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }
}

void VWSKey::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    update();
    event->accept();
}

void VWSKey::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    pressed_ = false;
    update();
    event->accept();
    // Raised last, when the key is already drawn as released; sliding off before the release lifts
    // the key without a Click.
    if (event->button() == Qt::LeftButton && inside) Click();
}

void VWSKey::keyPressEvent(QKeyEvent* event) {
    if (const int16_t code = windowsKeyCode(event->key())) KeyDown(code, input_codes::shiftState(event->modifiers()));
    // A 0 has two causes: a key without printable text, such as an arrow, ends quietly, while a
    // printable character like "Ω" goes to CharacterRefused.
    if (const int16_t ch = characterCode(*event)) {
        KeyPress(ch);
    } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
        QString text = event->text();
        CharacterRefused(text);
    }
    event->accept();
}

void VWSKey::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The reason for the loss is not examined, so the window losing activation raises it too.
    LostFocus();
}

// Tab goes to the key like any other key: the input line counts on every key reaching it.
bool VWSKey::focusNextPrevChild(bool) { return false; }
