#pragma once
// Fußzeile: the footer of the panel with keys 1 to 11 in a row. Each key has a release
// (TastenFreigabe), a number (TastenNummer), a back colour (TastenHintergrund) and a picture
// (TastenBild, a file name relative to the installation tree). A touch on a released key
// raises TasteClick with the key's position 1 to 11; a locked key raises nothing.
// A picture that cannot be loaded leaves its key without a picture and shows one message
// "Picture '<full name>' can not be loaded !".
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <array>
#include <cstdint>

class TouchKey;

class Fußzeile : public ControlWidget {
public:
    static constexpr int kKeys = 11;

    explicit Fußzeile(QWidget* parent = nullptr);

    // key 1 to 11; any other key raises "Subscript out of range" (9).
    void setTastenFreigabe(int key, bool released);
    bool TastenFreigabe(int key) const;
    void setTastenNummer(int key, int16_t number);
    int16_t TastenNummer(int key) const;
    void setTastenHintergrund(int key, int32_t bgr);
    int32_t TastenHintergrundLesen(int16_t key) const;  // the colour last put
    void setTastenBild(int key, const QString& fileName);
    QString TastenBild(int key) const;  // the name last put
    bool hasPicture(int key) const;     // whether the key shows a picture

    // The key widget at position 1 to 11 (tests, the gallery).
    TouchKey* key(int key) const;

    Event<int16_t> TasteClick;
    // A touch on a locked key (its position), which raises no TasteClick.
    Event<int16_t> LockedKeyTouched;

protected:
    void applyGeometry() override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int slot(int key) const;  // 0-based, or raises 9
    void layoutKeys();
    struct Key {
        TouchKey* widget = nullptr;
        bool released = true;
        int16_t number = 0;
        int32_t background = 0xC0C0C0;
        QString picture;
    };
    std::array<Key, kKeys> keys_;
};
