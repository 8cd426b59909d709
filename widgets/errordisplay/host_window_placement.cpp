/*
 * Finds the rectangle for an error display outside the host application's window. The host is
 * picked from the application's top-level windows; the bands of its screen around it are then
 * clipped to the usable area, reduced by a frame and capped in size, and the largest result wins.
 * A window returned with an empty rectangle keeps the display hidden, while a null window leaves
 * it free.
 */
#include "widgets/errordisplay/host_window_placement.h"

#include <QApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 200;
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 120;

QWidget* hostWindow() {
    // Popups, tool tips and tool windows fail the type test. The name test keeps an error display
    // from being placed beside itself.
    const auto eligible = [](QWidget* w) {
        return w && w->isWindow() && w->isVisible() && w->objectName() != QLatin1String("errorDisplay") &&
               (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
    };
    if (QWidget* active = QApplication::activeWindow(); eligible(active)) return active;
    QWidget* largest = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!eligible(w)) continue;
        const auto area = [](const QWidget* x) { return qint64(x->frameGeometry().width()) * x->frameGeometry().height(); };
        if (!largest || area(w) > area(largest)) largest = w;
    }
    return largest;
}

}  // namespace

ErrorDisplayPlace besideHostWindow() {
    QWidget* host = hostWindow();
    if (!host) return {};
    QScreen* screen = host->screen();
    if (!screen) return {host, {}};
    const QRect free = screen->availableGeometry();
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 and - 1 where the
    // bands meet the window.
    const QRect window = host->frameGeometry();
    const QRect inside = host->geometry();
    const QMargins frame(inside.left() - window.left(), inside.top() - window.top(), window.right() - inside.right(),
                         window.bottom() - inside.bottom());
    // The bands of the screen outside the window, each as large as the display may be.
    const QRect bands[] = {
        QRect(QPoint(window.left(), window.bottom() + 1), QPoint(window.right(), free.bottom())),
        QRect(QPoint(window.left(), free.top()), QPoint(window.right(), window.top() - 1)),
        QRect(QPoint(window.right() + 1, window.top()), QPoint(free.right(), window.bottom())),
        QRect(QPoint(free.left(), window.top()), QPoint(window.left() - 1, window.bottom())),
    };
    QRect best;
    for (const QRect& band : bands) {
        const QRect room = band.intersected(free);
        if (room.width() < kLeastWidth || room.height() < kLeastHeight) continue;
        // The display's own frame (taken as wide as the host's) stays inside the band too.
        const QRect inner = room.adjusted(frame.left(), frame.top(), -frame.right(), -frame.bottom());
        const QRect place(inner.topLeft(), QSize(std::min(inner.width(), kWidth), std::min(inner.height(), kHeight)));
        // Areas are compared after the cap, and a tie keeps the earlier band: 640 × 200 below
        // beats 624 × 200 at the right.
        if (qint64(place.width()) * place.height() > qint64(best.width()) * best.height()) best = place;
    }
    return {host, best};
}
