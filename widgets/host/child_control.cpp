/*
 * Keeps a control's position and size in twips and passes them to its widget in pixels. Each
 * geometry setter stores its value first and then applies all four, so rounding touches only the
 * widget and never the stored twips. Without a widget the values are still kept, but nothing is
 * shown.
 */
#include "widgets/host/child_control.h"

#include "values/failure.h"

#include <QWidget>
#include <cmath>

float screenTwipsPerPixelX() { return kTwipsPerPixel; }
float screenTwipsPerPixelY() { return kTwipsPerPixel; }

ChildControl::ChildControl(QWidget* widget, QString className)
    : widget_(widget), className_(std::move(className)) {}

ChildControl::~ChildControl() = default;

void ChildControl::setLeft(float twips) { left_ = twips; applyGeometry(); }
void ChildControl::setTop(float twips) { top_ = twips; applyGeometry(); }
void ChildControl::setWidth(float twips) { width_ = twips; applyGeometry(); }
void ChildControl::setHeight(float twips) { height_ = twips; applyGeometry(); }

// Stores all four before applying, so the widget never takes a mix of old and new values.
void ChildControl::setTwips(float left, float top, float width, float height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    applyGeometry();
}

// isHidden() rather than isVisible(): a child not explicitly hidden counts as visible even while
// its parent is not shown yet.
bool ChildControl::Visible() const { return widget_ && !widget_->isHidden(); }
void ChildControl::setVisible(bool visible) { if (widget_) widget_->setVisible(visible); }
bool ChildControl::Enabled() const { return widget_ && widget_->isEnabled(); }
void ChildControl::setEnabled(bool enabled) { if (widget_) widget_->setEnabled(enabled); }

// These font and alignment members raise instead of returning a default, so a caller such as
// PosObjekt cannot mistake one for a real value.
float ChildControl::fontSize() const { throw Failure::noSuchMember(); }
void ChildControl::setFontSize(float) { throw Failure::noSuchMember(); }
QString ChildControl::fontClass() const { throw Failure::noSuchMember(); }
void ChildControl::setFontClass(const QString&) { throw Failure::noSuchMember(); }
int ChildControl::alignment() const { throw Failure::noSuchMember(); }
void ChildControl::setAlignment(int) { throw Failure::noSuchMember(); }

void ChildControl::applyGeometry() {
    if (!widget_) return;
    // Rounds to the nearest pixel: at 15 twips per pixel, 100 twips give 7. Negative positions
    // pass through, negative sizes become 0.
    const auto px = [](float twips, float perPixel) { return static_cast<int>(std::lround(twips / perPixel)); };
    widget_->setGeometry(px(left_, screenTwipsPerPixelX()), px(top_, screenTwipsPerPixelY()),
                         std::max(0, px(width_, screenTwipsPerPixelX())),
                         std::max(0, px(height_, screenTwipsPerPixelY())));
}
