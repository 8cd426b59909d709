#pragma once
// VWSVarIn: a value field, optionally bound to a process variable by name. Setting the value
// shows it (repainting only when it differs from the value shown) and, when bound, writes it
// to the variable through the shared VariableAccess, the same value again too; a failing
// write raises its Failure to the caller (the field shows the new value all the same, so the
// operator's entry is not lost). The field never takes a value from the server
// by itself, so that an update can not overwrite a pending entry: the page reads the variable
// when it wants to (ReadValue).
//
// Limits are texts, as the page hands them over: member 21 receives the upper limit, the
// LowerLimit member the lower one. The input mask shows them and refuses values outside.
#include "values/event.h"
#include "values/variant.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>

class VWSVarIn : public ControlWidget {
public:
    explicit VWSVarIn(QWidget* parent = nullptr);

    // The bound variable; empty = unbound.
    QString VarName() const { return varName_; }
    void setVarName(const QString& name) { varName_ = name; }

    Variant Value() const { return value_; }
    void setValue(const Variant& value);
    // Reads the bound variable through the shared VariableAccess and shows what it holds,
    // without writing it back; returns the value shown. Unbound, it reads nothing and returns
    // the value as it is. A failing read raises its Failure; the field keeps its value.
    Variant ReadValue();
    // The text shown for the value.
    QString Text() const;

    // Member 21: the upper limit as text (" 30"); the lower limit is our own member.
    QString UpperLimit() const { return upperLimit_; }
    void setUpperLimit(const QString& text);
    QString LowerLimit() const { return lowerLimit_; }
    void setLowerLimit(const QString& text);
    // Members by number: 21 (upper limit, as text). Any other number raises 438.
    void setMember(int number, const Variant& value);

    int32_t ForeColor() const { return foreColor_; }
    void setForeColor(int32_t bgr);
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t bgr);

    float fontSize() const override { return fontSize_; }
    void setFontSize(float points) override;
    void setBold(bool bold);

    // button (1 left), shift state, x and y in twips; raised only while enabled.
    Event<int16_t, int16_t, float, float> MouseDown;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showValue(const Variant& value);  // repaints only when the value changes
    QString varName_;
    Variant value_;
    QString upperLimit_;
    QString lowerLimit_;
    int32_t foreColor_ = 0;
    int32_t backColor_ = 0xFFFFFF;
    float fontSize_ = 15.75f;
    bool bold_ = true;
};
