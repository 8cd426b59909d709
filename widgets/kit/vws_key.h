#pragma once
// VWSKey: a small key that can hold the keyboard focus. A touch raises Click; while it has
// the focus, physical keys raise KeyDown (Windows key code: 35 End, 36 Home, 46 Delete,
// 37 to 40 arrows, …) and, for keys that give a character, KeyPress (character code: 8
// backspace, 13 Enter, 27 Escape, otherwise the character's code in the panel's code page,
// Windows-1252: "ä" 228, "€" 128; a character that the code page lacks raises none). LostFocus follows the
// loss of the focus.
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>

class QKeyEvent;

class VWSKey : public ControlWidget {
public:
    explicit VWSKey(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);

    Event<> Click;
    Event<int16_t, int16_t> KeyDown;  // key code, shift state (1 Shift, 2 Ctrl, 4 Alt)
    Event<int16_t> KeyPress;          // character code
    // A typed character that the panel's code page (Windows-1252) lacks: no KeyPress comes for
    // it, and the host can say so rather than drop it without a word.
    Event<QString> CharacterRefused;
    Event<> LostFocus;

    // The Windows key code of a Qt key, 0 when it has none; the character code of a key
    // event, 0 when it gives no character. Shared with the panel widgets.
    static int16_t windowsKeyCode(int qtKey);
    static int16_t characterCode(const QKeyEvent& event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QString caption_;
    bool pressed_ = false;
};
