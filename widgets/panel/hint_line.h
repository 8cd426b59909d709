#pragma once
// HintLine: one short line that tells the operator why a touch or a key did nothing (the
// level is too low, another input is open, a character the machine can not take). It shows
// over whatever lies beneath it and hides by itself after a few seconds, or at a touch; a
// new hint replaces the one shown and starts its time afresh. It never takes the focus, so
// the physical keyboard keeps feeding the input that has it.
#include "widgets/kit/control_widget.h"

#include <QTimer>

class HintLine : public ControlWidget {
public:
    explicit HintLine(QWidget* parent = nullptr);

    // Shows the text for `milliseconds` (about four seconds unless told).
    void showHint(const QString& text, int milliseconds = 4000);
    // The text shown now; empty while hidden.
    QString shownText() const { return isVisible() ? text_ : QString(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString text_;
    QTimer timer_;
};
