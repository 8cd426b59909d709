#pragma once
// The host framework's picture button and picture container, as the brand list uses them.
//
// PictureButton shows only its picture on its back colour. A press raises MouseDown, the
// release MouseUp and then, when released over the enabled button, Click: the order press,
// release, click on which the auto-repeat of the scroll buttons rests. A button that is
// disabled while it is held still reports its release, so that whatever the press started
// (the scroll timer) is stopped.
//
// PictureBox is a plain container with a back colour that holds other child controls.
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <QPixmap>
#include <cstdint>

class PictureButton : public ControlWidget {
public:
    explicit PictureButton(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t bgr);
    // Whether the button is held down now.
    bool pressed() const { return pressed_; }

    Event<> Click;
    // button (1 left), shift state, x and y in twips; the control ignores them.
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseUp;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void release(QMouseEvent* event, bool mayClick);
    QPixmap picture_;
    // The picture scaled to the button, kept until the picture or the size changes: a smooth
    // scaling costs far more than drawing it, and the button repaints with every press, every
    // change of its enabled state and every showing of the list.
    QPixmap scaled_;
    qint64 scaledKey_ = 0;
    QSize scaledSize_;
    int32_t backColor_ = 0xC0C0C0;
    bool pressed_ = false;
};

class PictureBox : public ControlWidget {
public:
    explicit PictureBox(QWidget* parent = nullptr);
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t bgr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int32_t backColor_ = 0xC0C0C0;
};
