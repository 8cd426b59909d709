#pragma once
// The codes that the kit's mouse and key events carry, as the automation interface has them:
// the button (1 left, 2 right, 4 middle, 0 any other) and the shift state (1 Shift, 2 Ctrl,
// 4 Alt, added up).
#include "values/event.h"
#include "widgets/host/child_control.h"

#include <QMouseEvent>
#include <Qt>
#include <cstdint>

namespace input_codes {

inline int16_t shiftState(Qt::KeyboardModifiers m) {
    int16_t s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

inline int16_t buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Raises a MouseDown or MouseUp event for a mouse event: button, shift state, and the
// position in twips.
inline void raiseMouse(const Event<int16_t, int16_t, float, float>& raise, const QMouseEvent& event) {
    const QPointF p = event.position();
    raise(buttonCode(event.button()), shiftState(event.modifiers()), static_cast<float>(p.x() * kTwipsPerPixel),
          static_cast<float>(p.y() * kTwipsPerPixel));
}

}  // namespace input_codes
