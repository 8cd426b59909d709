/*
 * Draws a picture button and a plain coloured container, and turns Qt mouse events into the
 * button's own events. A press sets pressed_, and both release paths, enabled and disabled, end in
 * release(), which clears it and decides whether a click follows. Painting reads pressed_ and the
 * enabled state, so the look follows the same state as the events.
 */
#include "selection/picture_button.h"

#include "widgets/host/surface.h"
#include "widgets/kit/edges.h"
#include "widgets/kit/input_codes.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent) : ControlWidget(parent, QStringLiteral("CommandButton")) {
    // Qt no longer clears the background with this attribute, so paintEvent must cover the whole
    // widget; its fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureButton::setBackColor(int32_t bgr) {
    backColor_ = bgr;
    update();
}

bool PictureButton::event(QEvent* event) {
    // Qt drops mouse events of a disabled widget; the release of a press that began while the
    // button was enabled must still arrive.
    if (event->type() == QEvent::MouseButtonRelease && !isEnabled() && pressed_) {
        // Passing false rules out a click, so only MouseUp is raised.
        release(static_cast<QMouseEvent*>(event), false);
        return true;
    }
    return ControlWidget::event(event);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    update();
    input_codes::raiseMouse(MouseDown, *event);
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) { release(event, true); }

void PictureButton::release(QMouseEvent* event, bool mayClick) {
    const bool wasPressed = pressed_;
    // Cleared before the events go out, so a MouseUp handler that asks pressed() gets false.
    pressed_ = false;
    update();
    input_codes::raiseMouse(MouseUp, *event);
    // The enabled state is read after MouseUp, so a handler that disables the button there also
    // prevents the click. Other mouse buttons raise MouseUp but no Click.
    if (mayClick && wasPressed && isEnabled() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        Click();
    }
    event->accept();
}

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colorFromBgr(backColor_));
    if (!picture_.isNull()) {
        // A new picture brings a different cacheKey, so setPicture need not clear the scaled copy
        // itself.
        if (scaled_.isNull() || scaledKey_ != picture_.cacheKey() || scaledSize_ != size()) {
            scaled_ = picture_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaledKey_ = picture_.cacheKey();
            scaledSize_ = size();
        }
        const QPixmap& shown = scaled_;
        // Keeping the aspect ratio can leave a margin, which is split evenly: a 30 pixel wide
        // picture on a 40 pixel button starts at x 5.
        QPointF at((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0);
        if (pressed_) at += QPointF(1, 1);
        if (!isEnabled()) painter.setOpacity(0.35);
        painter.drawPixmap(at, shown);
        painter.setOpacity(1.0);
    }
    // A raised edge, sunk while held, as the framework's buttons have.
    const QColor light(0xFF, 0xFF, 0xFF), dark(0x80, 0x80, 0x80);
    drawEdges(painter, rect().adjusted(0, 0, -1, -1), pressed_ ? dark : light, pressed_ ? light : dark);
}

PictureBox::PictureBox(QWidget* parent) : ControlWidget(parent, QStringLiteral("PictureBox")) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::setBackColor(int32_t bgr) {
    backColor_ = bgr;
    update();
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colorFromBgr(backColor_));
}
