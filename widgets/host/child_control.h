#pragma once
// The host framework's view of a child control: Left, Top, Width and Height in twips, kept as
// set and applied to the widget in pixels through the display's twips per pixel; the font
// size; the class name; and, for the language-keyed label, "FontClass" and "Alignment".
// A member that a control lacks raises "Object doesn't support this property or method" (438),
// so that the layout procedures report that one step and go on.
#include <QString>

class QWidget;

// The display's twips per pixel. Always 15: a device-independent pixel is 1/96 inch, and a
// high-density screen scales through the device pixel ratio, not through the twips.
constexpr float kTwipsPerPixel = 15.0f;
float screenTwipsPerPixelX();
float screenTwipsPerPixelY();

class ChildControl {
public:
    // widget: the Qt widget that shows this control (usually the object itself).
    ChildControl(QWidget* widget, QString className);
    virtual ~ChildControl();
    ChildControl(const ChildControl&) = delete;
    ChildControl& operator=(const ChildControl&) = delete;

    QWidget* widget() const { return widget_; }
    const QString& className() const { return className_; }

    float Left() const { return left_; }
    float Top() const { return top_; }
    float Width() const { return width_; }
    float Height() const { return height_; }
    void setLeft(float twips);
    void setTop(float twips);
    void setWidth(float twips);
    void setHeight(float twips);
    // Design geometry in one call (Left, Top, Width, Height).
    void setTwips(float left, float top, float width, float height);

    bool Visible() const;
    void setVisible(bool visible);
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Font size in points; controls without a font raise 438.
    virtual float fontSize() const;
    virtual void setFontSize(float points);
    // "FontClass" and "Alignment": only the language-keyed label has them; others raise 438.
    virtual QString fontClass() const;
    virtual void setFontClass(const QString& fontClass);
    virtual int alignment() const;
    virtual void setAlignment(int alignment);

protected:
    // Places the widget in pixels; a control may override to lay out its inner parts too.
    virtual void applyGeometry();

private:
    QWidget* widget_;
    QString className_;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};
