#pragma once
// Eingabemaske: the numeric input mask for a value field (Ziel). It shows the field's
// current value and limits, takes digits from its keypad or the physical keyboard, and on OK
// puts the new value into the field. A value outside the field's limits, or an entry that is
// not a number, is refused: the field keeps its old value and the mask says why.
// EingabeAenderung follows each change of the field's value, Eingabefertig the end of the
// input (OK or ESC); the page closes the mask then. Its messages are shared panel texts of
// the language table ("Standard.16010" to "Standard.16014"), English where it has none.
#include "values/event.h"
#include "values/variant.h"
#include "widgets/kit/control_widget.h"

#include <QPointer>
#include <utility>
#include <vector>

class QLabel;
class TouchKey;
class VWSVarIn;

class Eingabemaske : public ControlWidget {
public:
    explicit Eingabemaske(QWidget* parent = nullptr);

    // True while the page has the mask open. Opening takes the field's value as the start.
    bool Offen() const { return offen_; }
    void setOffen(bool open);
    VWSVarIn* Ziel() const;
    void setZiel(VWSVarIn* field);

    Event<> EingabeAenderung;
    Event<> Eingabefertig;

    // The entry as typed, and the message line (tests, the gallery).
    QString entry() const { return entry_; }
    QString message() const;
    // Keypad input as the keys give it: '0'…'9', '.', '-' (sign), '\b' (backspace),
    // 'C' (clear), '\r' (OK), '\x1b' (ESC).
    void press(QChar key);
    TouchKey* keyFor(QChar key) const;

protected:
    void applyGeometry() override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void accept();
    QString startEntry() const;  // the field's value as the entry starts from it
    void restoreOpenValue();
    void showState();
    void layoutParts();
    bool offen_ = false;
    QPointer<VWSVarIn> ziel_;  // cleared if the field goes away while the mask still knows it
    QString entry_;
    bool fresh_ = true;     // the first digit replaces the start value
    bool refused_ = false;  // the entry was refused: the next digit replaces it
    Variant openValue_;     // the field's value when the mask opened: the change test's base
    QLabel* value_ = nullptr;
    QLabel* limits_ = nullptr;
    QLabel* message_ = nullptr;
    std::vector<std::pair<QChar, TouchKey*>> keys_;
};
