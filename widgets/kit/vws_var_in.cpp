/*
 * Displays a value and moves it between the field and a named process variable. Both directions
 * pass through showValue, which stores the value and repaints; setValue then goes on to write it,
 * while ReadValue stops there. The limits are only stored: nothing here checks a value against
 * them.
 */
#include "widgets/kit/vws_var_in.h"

#include "values/failure.h"
#include "outside/components.h"
#include "widgets/host/surface.h"
#include "widgets/kit/edges.h"
#include "widgets/kit/input_codes.h"
#include "widgets/kit/panel_font.h"
#include "outside/processdata/variable_access.h"

#include <QMouseEvent>
#include <QPainter>

VWSVarIn::VWSVarIn(QWidget* parent) : ControlWidget(parent, QStringLiteral("VWSVarIn")) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(panelFont(fontSize_, bold_));
}

void VWSVarIn::setValue(const Variant& value) {
    // Shown before the write, so value_ has already changed if the write throws; a caller that
    // wants to go back must have kept the old value.
    showValue(value);
    if (varName_.isEmpty()) return;
    // The access object gets a copy, so the caller's value is not the object handed over.
    Variant written = value;
    sharedVariableAccess().WriteVariable(varName_, written);
}

Variant VWSVarIn::ReadValue() {
    if (varName_.isEmpty()) return value_;
    showValue(sharedVariableAccess().ReadVariable(varName_));
    return value_;
}

void VWSVarIn::showValue(const Variant& value) {
    if (value_ == value) return;  // a cyclic refresh hands the same value again and again
    value_ = value;
    update();
}

QString VWSVarIn::Text() const {
    if (value_.isEmpty() || value_.isNull() || value_.isArray()) return {};
    // Text() runs inside paintEvent, and Qt does not support exceptions leaving an event handler.
    try {
        return value_.toString();
    } catch (const Failure&) {
        return {};  // a value without a text form (an "other" type) shows nothing
    }
}

void VWSVarIn::setUpperLimit(const QString& text) {
    upperLimit_ = text;
    update();
}

void VWSVarIn::setLowerLimit(const QString& text) {
    lowerLimit_ = text;
    update();
}

void VWSVarIn::setMember(int number, const Variant& value) {
    if (number != 21) throw Failure::noSuchMember();
    setUpperLimit(value.toString());
}

void VWSVarIn::setForeColor(int32_t bgr) {
    foreColor_ = bgr;
    update();
}

void VWSVarIn::setBackColor(int32_t bgr) {
    backColor_ = bgr;
    update();
}

void VWSVarIn::setFontSize(float points) {
    fontSize_ = points;
    setFont(panelFont(fontSize_, bold_));
    update();
}

void VWSVarIn::setBold(bool bold) {
    bold_ = bold;
    setFont(panelFont(fontSize_, bold_));
    update();
}

QSize VWSVarIn::sizeHint() const {
    const QFontMetrics fm(font());
    // Measured on five digits instead of the current value, so the preferred size does not jump as
    // values change.
    return {fm.horizontalAdvance(QStringLiteral("00000")) + 12, fm.height() + 8};
}

void VWSVarIn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    // The disabled colours are chosen only while painting; the stored ones return when the field
    // is enabled again.
    painter.fillRect(r, isEnabled() ? colorFromBgr(backColor_) : QColor(0xE0, 0xE0, 0xE0));
    // A sunken field: dark edges top and left, light bottom and right.
    drawEdges(painter, r, QColor(0x60, 0x60, 0x60), Qt::white);
    painter.setPen(isEnabled() ? colorFromBgr(foreColor_) : QColor(0x70, 0x70, 0x70));
    painter.setFont(font());
    painter.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine, Text());
}

void VWSVarIn::mousePressEvent(QMouseEvent* event) {
    // Qt delivers no mouse events to a disabled widget, so no enabled check is needed here.
    input_codes::raiseMouse(MouseDown, *event);
    event->accept();
}
