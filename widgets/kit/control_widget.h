#pragma once
// The base of every kit and panel widget: a QWidget that is also a ChildControl, so that the
// layout code places it in twips and reaches its font size and class name.
//
// QWidget and ChildControl both name setVisible and setEnabled; this class settles the
// ambiguity: both calls reach the widget, and ChildControl's Visible()/Enabled() read it.
#include "widgets/host/child_control.h"

#include <QWidget>
#include <cmath>

class ControlWidget : public QWidget, public ChildControl {
public:
    ControlWidget(QWidget* parent, const QString& className)
        : QWidget(parent), ChildControl(this, className) {}

    // QWidget::setVisible is virtual; ChildControl::setVisible calls it on the widget.
    void setVisible(bool visible) override { QWidget::setVisible(visible); }
    void setEnabled(bool enabled) { QWidget::setEnabled(enabled); }

protected:
    // The size in pixels that the control last gave itself in twips (Width, Height).
    QSize twipsSizeInPixels() const {
        return {static_cast<int>(std::lround(Width() / screenTwipsPerPixelX())),
                static_cast<int>(std::lround(Height() / screenTwipsPerPixelY()))};
    }
};
