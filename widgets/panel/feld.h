#pragma once
// Feld: a separator field with all four edges drawn (a sunken frame), whatever its height.
#include "widgets/kit/control_widget.h"

class Feld : public ControlWidget {
public:
    explicit Feld(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
