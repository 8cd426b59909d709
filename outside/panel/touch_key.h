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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor background_{0xC0, 0xC0, 0xC0};
    QColor textColor_{Qt::black};
    double captionScale_ = 0.45;
    bool latched_ = false;
};
