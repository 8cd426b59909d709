#pragma once
// Counts the paint events of a widget and its children while it lives, so that a test or a
// benchmark can tell whether something was drawn again.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* root) : root_(root) { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    long count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == root_ || root_->isAncestorOf(static_cast<QWidget*>(watched))))
            ++count;
        return false;
    }

private:
    QWidget* root_;
};
