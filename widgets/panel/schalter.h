#pragma once
// Schalter: one switch of a switch array (the page uses element 5). It shows its state
// (Zustand) and, while Bedienbar, raises SchalterGedrückt with its index on a touch; the
// touch does not change the state: the page decides. A touch while not Bedienbar raises
// TouchRefused instead, so that the page can say why nothing happened. Pending frames the
// switch in green: its state was changed on the page and is not written yet.
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>

class Schalter : public ControlWidget {
public:
    explicit Schalter(int16_t index = 0, QWidget* parent = nullptr);

    int16_t Index() const { return index_; }
    bool Zustand() const { return zustand_; }
    void setZustand(bool on);
    bool Bedienbar() const { return bedienbar_; }
    void setBedienbar(bool operable);
    bool Pending() const { return pending_; }
    void setPending(bool pending);

    Event<int16_t> SchalterGedrückt;
    Event<int16_t> TouchRefused;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int16_t index_;
    bool zustand_ = false;
    bool bedienbar_ = true;
    bool pressed_ = false;
    bool pending_ = false;
};
