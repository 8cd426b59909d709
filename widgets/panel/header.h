#pragma once
// Header: the band across the top of the page. It holds child controls (the page puts a
// hidden value field in it) and draws the band with a line beneath.
#include "widgets/kit/control_widget.h"

class Header : public ControlWidget {
public:
    explicit Header(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
