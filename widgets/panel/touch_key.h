#pragma once
// One key of the panel's widgets (footer keys, keypad keys, keyboard keys, editor steps): a
// flat, finger-sized button that never takes the keyboard focus, so the widget around it
// keeps it. Its caption is plain text sized to the key; a picture, when set, fills the key
// keeping its proportions. A disabled key is drawn dimmed and raises nothing.
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <functional>

class TouchKey : public QAbstractButton {
public:
    explicit TouchKey(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const { return text(); }
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    void setBackground(const QColor& color);
    QColor background() const { return background_; }
    void setTextColor(const QColor& color);
    // Caption size as a share of the key's height (default 0.45).
    void setCaptionScale(double share);
    // Marks the key as latched (a held Shift, a chosen value): drawn pressed.
    void setLatched(bool latched);

    // Runs on each click (release over the key), and on each repeat while autoRepeat is on.
    void onClick(std::function<void()> handler);
    // Runs when the key is touched while disabled (a release over it), so that its owner can
    // say why nothing happened. A disabled button takes the touch: nothing else sees it.
    void onRefusedClick(std::function<void()> handler) { refused_ = std::move(handler); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The picture scaled to the key, and the caption's fitted font: both kept until the key's
    // size, its picture or its caption changes, so that the press and release of a key (Qt
    // repaints a button at once for each) draw without scaling or measuring again.
    const QPixmap& scaledPicture(const QSize& inner);
    const QFont& captionFont(const QRect& body, const QRect& inner);

    QPixmap picture_;
    QPixmap scaled_;
    QSize scaledFor_;
    QFont font_;
    QString fontFor_;
    QSize fontForSize_;
    double fontForScale_ = 0;
    QColor background_{0xC0, 0xC0, 0xC0};
    QColor textColor_{Qt::black};
    double captionScale_ = 0.45;
    bool latched_ = false;
    std::function<void()> refused_;
};
