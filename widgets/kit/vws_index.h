#pragma once
// VWSIndex: the language-keyed label. It shows the text of its text key in the current
// language, following a language switch at once, unless a text was set (member 28), which
// it then shows instead. Text is plain text, never markup. Touches raise MouseDown on the
// press, MouseUp and Click on the release (Click only when released over the label).
#include "values/event.h"
#include "values/variant.h"
#include "widgets/kit/control_widget.h"

#include <QFont>
#include <QStaticText>

#include <cstdint>
#include <optional>

class VWSIndex : public ControlWidget {
public:
    explicit VWSIndex(QWidget* parent = nullptr);
    ~VWSIndex() override;

    // The text key; setting it drops a text set before, so the key's text shows.
    QString TextKey() const { return key_; }
    void setTextKey(const QString& key);
    // What the label shows now.
    QString Text() const;
    // Member 28: a text shown instead of the key's text (until the next text key).
    void setText(const QString& text);

    // Member 17 and 19: back and text colour as &H00BBGGRR.
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t bgr);
    int32_t ForeColor() const { return foreColor_; }
    void setForeColor(int32_t bgr);

    // Members by number, as the automation interface passes them: 17, 19, 28.
    // Any other number raises 438.
    void setMember(int number, const Variant& value);

    float fontSize() const override { return fontSize_; }
    void setFontSize(float points) override;
    bool bold() const { return bold_; }
    void setBold(bool bold);
    // "FontClass": size and family, e.g. "12LSU" (12 points, Lucida Sans Unicode).
    QString fontClass() const override { return fontClass_; }
    void setFontClass(const QString& fontClass) override;
    // "Alignment": 0 left, 1 right, 2 centre; 3 to 5 the same three for right-to-left text.
    // Values outside 0..5 raise "Invalid property value" (380).
    int alignment() const override { return alignment_; }
    void setAlignment(int alignment) override;

    Event<> Click;
    // button (1 left), shift state, x and y in twips.
    Event<int16_t, int16_t, float, float> MouseDown;
    Event<int16_t, int16_t, float, float> MouseUp;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyFont();
    QString key_;
    std::optional<QString> text_;  // set by member 28, shown instead of the key's text
    int32_t backColor_ = 0xC0C0C0;
    int32_t foreColor_ = 0;
    float fontSize_ = 18;
    bool bold_ = true;
    QString fontClass_;
    int alignment_ = 0;
    int listenerId_ = 0;
    // The text laid out for painting, kept until the text, the font, the width or the
    // alignment changes: laying a text out costs several times painting it, and a brand list
    // repaints its rows far more often than their texts change.
    QStaticText layout_;
    QString layoutText_;
    QFont layoutFont_;
    int layoutWidth_ = -1;
    int layoutAlignment_ = -1;
};
