#include "app/panel/panel_window.h"

#include "widgets/common/scaling.h"
#include "widgets/kit/vws_index.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/eingabe_zeile.h"
#include "widgets/panel/fusszeile.h"
#include "widgets/panel/ini_eingabe.h"
#include "widgets/panel/tastatur.h"
#include "widgets/panel/eingabemaske.h"
#include "widgets/panel/feld.h"
#include "widgets/panel/schalter.h"
#include "presets/tessaro.h"
#include "selection/selection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <vector>

int panelHeight(int width) {
    switch (width) {
    case 800: return 600;
    case 1024: return 768;
    case 1280: return 1024;
    default: return width * 1024 / 1280;
    }
}

PanelWindow::PanelWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panelWindow"));
    setWindowTitle(QStringLiteral("tessaro-panel"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(p);
    setAutoFillBackground(true);
}

void PanelWindow::createPage() {
    // The page settles the panel's width while it is created (HoleAufloesung: from 800 up to
    // 1280, and 1280 when the server does not answer); the window follows it.
    page_ = new Tessaro(this);
    page_->move(0, 0);
    // Hidden explicitly, so that showing the window does not show (and Show) the page yet.
    page_->hide();
    // The error display keeps clear of the input widgets that open over the page: the brand
    // list is there, the others as the page creates them on their first use.
    if (page_->Selection) page_->Selection->installEventFilter(this);
    page_->overlayCreated = [this](QWidget* overlay) { overlay->installEventFilter(this); };
    const int width = layoutValues().Aufloesung;
    panelSize_ = QSize(width, panelHeight(width));
    setFixedSize(panelSize_);
    setWindowTitle(QStringLiteral("tessaro-panel %1 × %2").arg(panelSize_.width()).arg(panelSize_.height()));
}

bool PanelWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize: relocateQtErrorDisplays(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void PanelWindow::showPanel() {
    show();
    // A window system maps the window a little later: wait for it, a bounded time.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (page_) page_->show();
}

namespace {

// The bottom of the lowest row child that is visible: the labels and values of the rows.
int lowestRowBottom(const Tessaro& page) {
    int bottom = 0;
    const auto take = [&](const QWidget* w) {
        if (w && w->isVisibleTo(&page)) bottom = std::max(bottom, w->geometry().bottom() + 1);
    };
    take(page.Überschrift);
    for (int i = 1; i <= 7; ++i) take(page.Beschriftung(i));
    for (int i = 1; i <= 4; ++i) take(page.Sollwert(i));
    take(page.Feld(1));
    take(page.Schalter(5));
    take(page.SollwertZahl(7));
    return bottom;
}

// The page's input widgets that open over it: the display keeps clear of those that are open
// (one not created yet is not open).
std::vector<const QWidget*> overlays(const Tessaro& page) {
    return {page.Eingabemaske.existing(), page.IniEingabe.existing(), page.Selection, page.EingabeZeile.existing(),
            page.Tastatur.existing()};
}

}  // namespace

ErrorDisplayPlace errorDisplayPlace(const PanelWindow& window) {
    const Tessaro* page = window.page();
    if (!page) return {};
    auto* owner = const_cast<PanelWindow*>(&window);
    const int margin = std::max(4, window.width() / 100);
    const int top = lowestRowBottom(*page) + margin;
    const int bottom = (page->Fußzeile ? page->Fußzeile->geometry().top() : page->height()) - margin;
    const QRect band(margin, top, page->width() - 2 * margin, bottom - top);
    // The open input widgets that reach into the band, as one rectangle: the display takes
    // the largest part of the band beside, above or below it.
    QRect covered;
    for (const QWidget* w : overlays(*page)) {
        if (w && w->isVisibleTo(page) && w->geometry().intersects(band)) covered |= w->geometry();
    }
    QRect best = band;
    if (!covered.isNull()) {
        const QRect parts[] = {
            QRect(QPoint(band.left(), covered.bottom() + 1 + margin), band.bottomRight()),
            QRect(band.topLeft(), QPoint(band.right(), covered.top() - 1 - margin)),
            QRect(band.topLeft(), QPoint(covered.left() - 1 - margin, band.bottom())),
            QRect(QPoint(covered.right() + 1 + margin, band.top()), band.bottomRight()),
        };
        best = {};
        const auto area = [](const QRect& r) { return r.isValid() ? r.width() * r.height() : 0; };
        for (const QRect& part : parts) {
            if (area(part) > area(best)) best = part;
        }
    }
    // Room for three lines of the list at the least, else it waits for room.
    const int lowest = 3 * window.fontMetrics().height() + 2 * margin;
    if (!best.isValid() || best.height() < lowest || best.width() < 10 * lowest / 3) return {owner, {}};
    return {owner, QRect(page->mapToGlobal(best.topLeft()), best.size())};
}

void settlePanel() {
    // Show and clicks post their follow-ups (the data link's OnNewData, layout, paint
    // requests): a few rounds of the event loop run them, and whatever they post in turn.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool writeScreenshot(PanelWindow& window, const QString& file, QString* error) {
    settlePanel();
    QImage image(window.panelSize(), QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    {
        QPainter painter(&image);
        window.render(&painter);
    }
    QImageWriter writer(file, "png");
    if (!writer.write(image)) {
        if (error) {
            *error = QStringLiteral("can not write the screenshot '%1': %2")
                         .arg(QFileInfo(file).absoluteFilePath(), writer.errorString());
        }
        return false;
    }
    return true;
}
