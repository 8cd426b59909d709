#pragma once
// IniEingabe: the editor of a definition's limits and required access level. The operator
// steps Minimum and Maximum within AbsMinimum..AbsMaximum (keeping Minimum <= Maximum) and
// the level Stufe within 0..5. Zahlenwert True shows the limits (numeric rows); False shows
// only the level. OK raises EingabeFertig with the operator's values in Minimum, Maximum and
// Stufe; ESC puts back the values it was opened with, then raises EingabeFertig too.
// LostFocus follows the loss of the keyboard focus. The row names are shared panel texts
// of the language table ("Standard.16001" to "Standard.16003"), English where it has none,
// and follow a change of language.
#include "values/event.h"
#include "widgets/kit/control_widget.h"

#include <cstdint>

class QLabel;
class TouchKey;

class IniEingabe : public ControlWidget {
public:
    explicit IniEingabe(QWidget* parent = nullptr);
    ~IniEingabe() override;

    void setAbsMinimum(double value);
    double AbsMinimum() const { return absMin_; }
    void setAbsMaximum(double value);
    double AbsMaximum() const { return absMax_; }
    // As put, even outside the limits; the operator's steps bring them within.
    void setMinimum(double value);
    double Minimum() const { return min_; }
    void setMaximum(double value);
    double Maximum() const { return max_; }
    void setStufe(int16_t level);
    int16_t Stufe() const { return stufe_; }
    void setParameter1(const QString& name) { parameter1_ = name; }
    QString Parameter1() const { return parameter1_; }
    void setParameter2(const QString& name) { parameter2_ = name; }
    QString Parameter2() const { return parameter2_; }
    void setZahlenwert(bool numeric);
    bool Zahlenwert() const { return zahlenwert_; }
    bool Offen() const { return offen_; }
    void setOffen(bool open);
    ChildControl* Ziel() const { return ziel_; }
    void setZiel(ChildControl* target) { ziel_ = target; }

    Event<> EingabeFertig;
    Event<> LostFocus;

    static constexpr int16_t kHighestLevel = 5;
    // The operator's steps: row 0 Minimum, 1 Maximum, 2 Stufe; direction +1 or -1.
    void step(int row, int direction);
    void finish(bool keep);  // OK (true) or ESC (false)
    TouchKey* stepKey(int row, int direction) const;
    TouchKey* okKey() const { return ok_; }
    TouchKey* escKey() const { return esc_; }
    // The name shown for row 0 to 2 (from the language table, English where it has none).
    QString rowName(int row) const;

protected:
    void applyGeometry() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    double stepSize(int row) const;
    void normalise();
    void showValues();
    void showNames();  // when the language changed since they were last shown
    void layoutParts();
    double absMin_ = 0, absMax_ = 0, min_ = 0, max_ = 0;
    int16_t stufe_ = 0;
    double openMin_ = 0, openMax_ = 0;
    int16_t openStufe_ = 0;
    int repeats_ = 0;
    QString parameter1_, parameter2_;
    bool zahlenwert_ = false;
    bool offen_ = false;
    ChildControl* ziel_ = nullptr;
    bool namesStale_ = true;
    int listenerId_ = 0;
    QLabel* names_[3] = {};
    QLabel* values_[3] = {};
    TouchKey* minus_[3] = {};
    TouchKey* plus_[3] = {};
    TouchKey* ok_ = nullptr;
    TouchKey* esc_ = nullptr;
};
