#pragma once
// The panel's screen: a top-level window of the panel's size (800 × 600, 1024 × 768 or
// 1280 × 1024) with the presets page at its top left, and the screenshot of it.
#include "widgets/errordisplay/qt_error_display.h"

#include <QSize>
#include <QString>
#include <QWidget>

class Tessaro;

// The panel height that belongs to a width (600, 768, 1024); a width that is none of the
// three keeps the design's proportions.
int panelHeight(int width);

class PanelWindow : public QWidget {
public:
    explicit PanelWindow(QWidget* parent = nullptr);

    // Creates the presets page on the window and gives the window the panel's size. The page
    // stays hidden until showPanel.
    void createPage();
    // Puts the window on the screen first and shows the page on it then: the page's Show may
    // raise message boxes (a data link that fails), and they are to come up over the page,
    // not over an empty screen before the window exists.
    void showPanel();
    Tessaro* page() const { return page_; }
    QSize panelSize() const { return panelSize_; }

protected:
    // The page's input widgets opening, closing or moving: the error display moves clear.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Tessaro* page_ = nullptr;
    QSize panelSize_;
};

// Where the error display goes on this window: below the page's lowest row and above its
// footer, the window's width less a small margin, in global coordinates, so that it covers
// neither the heading nor a row nor a footer key; of that band the largest part beside, above
// or below the input widgets that are open over it. An empty rectangle when that leaves less
// than three lines; no window (empty place) before the page exists.
ErrorDisplayPlace errorDisplayPlace(const PanelWindow& window);

// Lets the page finish what it posted (its data link's first data included, the follow-ups of
// a click); a few rounds of the event loop.
void settlePanel();

// Lets the page finish showing, renders the window at exactly its panel size and writes it as
// PNG. False with the reason in *error when the file can not be written.
bool writeScreenshot(PanelWindow& window, const QString& file, QString* error);
