/*
 * Collects the registered pages and turns the widgets that a page places into one picture.
 * placeControl and newRow append to cells_; render walks cells_ in that order, sets positions and
 * sizes and grabs the canvas. Captions, headings and widgets are children of canvas_, so deleting
 * it frees them. Notes are kept as functions and become text only in notes(), which therefore
 * belongs after render and before the sheet is destroyed.
 */
#include "app/gallery/gallery.h"

#include "widgets/host/child_control.h"
#include "widgets/kit/panel_font.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace gallery {
namespace {

std::vector<Page>& registry() {
    // A local static is built on first use, so pages can register from the static initialisers of
    // other source files in whatever order these run.
    static std::vector<Page> pages;
    return pages;
}

constexpr int kGap = 10;      // between cells
constexpr int kCaption = 18;  // caption line above a cell

int pixels(float twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

}  // namespace

bool registerPage(Page page) {
    registry().push_back(std::move(page));
    return true;
}

std::vector<Page> pages() {
    std::vector<Page> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return sorted;
}

struct Sheet::Cell {
    QLabel* caption = nullptr;     // null for a row break
    QWidget* widget = nullptr;
    ChildControl* control = nullptr;
    float widthTwips = 0, heightTwips = 0;
    QLabel* heading = nullptr;     // a row break's heading, if any
};

Sheet::Sheet(int panelWidth, QString title) : width_(panelWidth), title_(std::move(title)) {
    canvas_ = new QWidget;
    canvas_->setAttribute(Qt::WA_DontShowOnScreen);
    canvas_->setAutoFillBackground(true);
    QPalette p = canvas_->palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));  // the control's back colour
    p.setColor(QPalette::WindowText, Qt::black);
    canvas_->setPalette(p);
}

Sheet::~Sheet() {
    for (Cell* c : cells_) delete c;
    delete canvas_;
}

int Sheet::panelHeight() const {
    switch (width_) {
    case 800: return 600;
    case 1024: return 768;
    // Covers 1280 and also each width not listed: 1920 gets 1024 too.
    default: return 1024;
    }
}

QStringList Sheet::notes() const {
    QStringList texts;
    for (const auto& n : notes_) texts << n();
    return texts;
}

float Sheet::faktorX() const { return static_cast<float>(width_) / 1280.0f; }
float Sheet::faktorY() const { return static_cast<float>(panelHeight()) / 1024.0f; }

// At 1280 the size is returned unrounded. At 800, 36 points become 36 × 600 / 1024 = 21.09, so 21;
// 12 points would come to 7 and are raised to 8.
float Sheet::font(float designPoints) const {
    if (width_ == 1280) return designPoints;
    return std::max(8.0f, std::floor(designPoints * faktorY()));
}

void Sheet::placeControl(const QString& caption, QWidget* widget, ChildControl* control,
                         float widthTwips, float heightTwips, Scale scale) {
    auto* cell = new Cell;
    cell->caption = new QLabel(caption, canvas_);
    cell->caption->setTextFormat(Qt::PlainText);
    cell->caption->setFont(panelFont(8, false));
    widget->setParent(canvas_);
    cell->widget = widget;
    cell->control = control;
    // Scaled once and stored: at 800 a width of 19200 twips becomes 12000. render uses the stored
    // size both to set the widget's size and to check it.
    cell->widthTwips = scale == Scale::Both ? widthTwips * faktorX() : widthTwips;
    cell->heightTwips = scale == Scale::Both ? heightTwips * faktorY() : heightTwips;
    cells_.push_back(cell);
}

void Sheet::newRow(const QString& heading) {
    auto* cell = new Cell;
    if (!heading.isEmpty()) {
        cell->heading = new QLabel(heading, canvas_);
        cell->heading->setTextFormat(Qt::PlainText);
        cell->heading->setFont(panelFont(10, true));
    }
    // The caption stays null, which is how render tells a row break from a cell.
    cells_.push_back(cell);
}

// Cells flow from left to right and wrap at the panel's width; a widget wider than the panel
// keeps its size and takes a row of its own (the sheet then grows wider than the panel).
QImage Sheet::render() {
    // Each call adds another title label and can add the size notes again, so a sheet is meant to
    // be rendered once.
    auto* title = new QLabel(QStringLiteral("%1 \u2014 panel %2 \u00d7 %3")
                                 .arg(title_).arg(width_).arg(panelHeight()),
                             canvas_);
    title->setTextFormat(Qt::PlainText);
    title->setFont(panelFont(12, true));
    title->adjustSize();
    title->move(kGap, kGap / 2);
    int x = kGap, y = title->height() + kGap, rowHeight = 0, widest = width_;
    for (Cell* c : cells_) {
        if (!c->caption) {  // a row break
            // x beyond kGap means that the row already holds a cell; a break on an empty row adds
            // no height.
            if (x > kGap) y += rowHeight + kGap;
            x = kGap;
            rowHeight = 0;
            if (c->heading) {
                c->heading->adjustSize();
                c->heading->move(kGap, y);
                y += c->heading->height() + 4;
            }
            continue;
        }
        const int w = pixels(c->widthTwips);
        const int h = pixels(c->heightTwips);
        c->caption->adjustSize();
        const int cellW = std::max(w, c->caption->width());
        if (x > kGap && x + cellW > width_ - kGap) {
            y += rowHeight + kGap;
            x = kGap;
            rowHeight = 0;
        }
        c->caption->move(x, y);
        // setTwips takes twips, so the pixel position is converted back.
        c->control->setTwips(static_cast<float>(x) * kTwipsPerPixel,
                             static_cast<float>(y + kCaption) * kTwipsPerPixel, c->widthTwips,
                             c->heightTwips);
        x += cellW + kGap;
        widest = std::max(widest, x);
        rowHeight = std::max(rowHeight, kCaption + h);
    }
    y += rowHeight + kGap;
    canvas_->resize(widest, y);
    canvas_->show();
    // Lets the events posted by showing the canvas run before sizes are read and the picture is
    // grabbed.
    QApplication::processEvents();
    // Every widget must come out at its design size on this panel, a pixel of rounding aside.
    for (const Cell* c : cells_) {
        if (!c->caption) continue;
        const int w = pixels(c->widthTwips);
        const int h = pixels(c->heightTwips);
        if (std::abs(c->widget->width() - w) > 1 || std::abs(c->widget->height() - h) > 1)
            notes_.push_back([c, w, h] {
                return QStringLiteral("SIZE: '%1' is %2 x %3 px, its design size %4 x %5 px")
                    .arg(c->caption->text()).arg(c->widget->width()).arg(c->widget->height()).arg(w).arg(h);
            });
    }
    return canvas_->grab().toImage();
}

}  // namespace gallery
