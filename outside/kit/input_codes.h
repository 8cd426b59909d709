#pragma once
// The codes that the kit's mouse and key events carry, as the automation interface has them:
// the button (1 left, 2 right, 4 middle, 0 any other) and the shift state (1 Shift, 2 Ctrl,
// 4 Alt, added up).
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

}  // namespace input_codes
