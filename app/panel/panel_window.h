#pragma once
// The panel's screen: a top-level window of the panel's size (800 × 600, 1024 × 768 or
// 1280 × 1024) with the presets page at its top left, and the screenshot of it.
#include <QSize>
#include <QString>
#include <QWidget>

// The panel height that belongs to a width (600, 768, 1024); a width that is none of the
// three keeps the design's proportions.
int panelHeight(int width);

class PanelWindow : public QWidget {
public:
    explicit PanelWindow(QWidget* parent = nullptr);

    // Creates the presets page on the window and gives the window the panel's size.
    void createPage();
    QWidget* page() const { return page_; }
    QSize panelSize() const { return panelSize_; }

private:
    QWidget* page_ = nullptr;
    QSize panelSize_;
};

// Lets the page finish showing (its data link's first data included), renders the window at
// exactly its panel size and writes it as PNG. False with the reason in *error when the file
// can not be written.
bool writeScreenshot(PanelWindow& window, const QString& file, QString* error);
