#include "app/panel/panel_window.h"

#include "common/scaling.h"
#include "presets/tessaro.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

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
    auto* page = new Tessaro(this);
    page_ = page;
    page->move(0, 0);
    const int width = layoutValues().Aufloesung;
    panelSize_ = QSize(width, panelHeight(width));
    setFixedSize(panelSize_);
    setWindowTitle(QStringLiteral("tessaro-panel %1 × %2").arg(panelSize_.width()).arg(panelSize_.height()));
}

bool writeScreenshot(PanelWindow& window, const QString& file, QString* error) {
    // Show posts its follow-ups (the data link's first OnNewData, layout, paint requests): a
    // few rounds of the event loop run them, and whatever they post in turn.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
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
