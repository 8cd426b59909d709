#pragma once
// Tastatur: the on-screen keyboard, German layout with umlauts and ß. Each key raises Eingabe
// with its code in the input line's coding (a character's Windows-1252 code, 254 for the
// ampersand, 1008 backspace, 1013 Enter, 1027 Escape, 2011 Home, 2013 Delete, 2014 End,
// 2020 left, 2022 right). Shift and AltGr (the third level: @ { [ ] } \ ~ | ² ³ µ) latch for
// one character; Caps stays until pressed again. The named keys' captions (Esc, Enter, Caps,
// Del, Home, End, AltGr) are shared panel texts of the language table ("Standard.16020" to
// "Standard.16026"), English where it has none, and follow a change of language.
// The keys fill whatever size the keyboard is given (11200 x 3570 or 13890 x 5895 twips).
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>
#include <vector>

class TouchKey;

class Tastatur : public ControlWidget {
public:
    explicit Tastatur(QWidget* parent = nullptr);
    ~Tastatur() override;

    Event<int16_t> Eingabe;

    // The key that gives this code in the current shift state (tests, the gallery); null
    // when none does. Shift and Caps are reached by keyShift()/keyCaps().
    TouchKey* keyForCode(int16_t code) const;
    TouchKey* keyShift() const { return shift_; }
    TouchKey* keyCaps() const { return caps_; }
    TouchKey* keyAltGr() const { return altGr_; }
    bool shifted() const;

protected:
    void applyGeometry() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Key {
        TouchKey* widget;
        int16_t code;         // unshifted code; negative for Shift, Caps and AltGr
        int16_t shiftedCode;  // code with Shift
        int row;
        double column;        // left edge in key units
        double width;         // in key units
    };
    int16_t codeOf(const Key& key) const;  // in the current Shift, Caps and AltGr state
    void press(const Key& key);
    void showCaptions();
    void showNames();
    void layoutKeys();
    std::vector<Key> keys_;
    TouchKey* shift_ = nullptr;
    TouchKey* caps_ = nullptr;
    TouchKey* altGr_ = nullptr;
    bool shift_on_ = false;
    bool caps_on_ = false;
    bool altGr_on_ = false;
    int listenerId_ = 0;
};
