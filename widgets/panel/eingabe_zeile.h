#pragma once
// EingabeZeile: the text input line of the panel. It starts from Vorgabe and is fed key
// codes through TastenCode (from the on-screen keyboard, the physical keyboard and the
// cursor keys): 32 to 253 insert that character (Windows-1252, the panel's code page: 128 is
// the euro sign), 254 the ampersand; 1008 backspace,
// 1013 Enter (raises Ende with the text), 1027 Escape (raises Ende with Vorgabe: the edit is
// dropped), 2011 Home, 2013 Delete, 2014 End, 2020 cursor left, 2022 cursor right. Other
// codes, control characters and the code page's five undefined codes do nothing. Insertion stops at MaxLaenge characters.
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>

class EingabeZeile : public ControlWidget {
public:
    explicit EingabeZeile(QWidget* parent = nullptr);

    // The start text; the cursor goes to its end. Kept whole even beyond MaxLaenge.
    void setVorgabe(const QString& text);
    QString Vorgabe() const { return vorgabe_; }
    void setMaxLaenge(int16_t length);
    int16_t MaxLaenge() const { return maxLaenge_; }
    void setTastenCode(int16_t code);
    // Font size in points: read as a Byte (rounded, 0..255), set as a Single.
    uint8_t Schriftgroesse() const;
    void setSchriftgroesse(float points);

    float fontSize() const override { return fontSize_; }
    void setFontSize(float points) override { setSchriftgroesse(points); }

    QString text() const { return text_; }
    int cursorPosition() const { return cursor_; }

    Event<> Click;
    Event<QString&> Ende;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void insert(QChar c);
    QString vorgabe_;
    QString text_;
    int cursor_ = 0;
    int16_t maxLaenge_ = 30;
    float fontSize_ = 36;
};
