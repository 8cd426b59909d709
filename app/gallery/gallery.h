#pragma once
// The widget gallery: every page of it renders some widgets in their typical states onto one
// sheet per panel width (800, 1024, 1280 pixels), saved as "gallery-<page>-<width>.png".
//
// A page is one source file in pages/ that registers itself:
//
//     GALLERY_PAGE(footer, "Footer keys") {
//         auto* footer = sheet.place("all released", new Fußzeile, 19200, 1620, Scale::Both);
//         …
//     }
//
// The body receives `Sheet& sheet`. Pages run in the order of their names. A page whose
// widgets come from the control library rather than the kit (the brand list) adds
// pages/<name>.cmake beside its source with `set(GALLERY_USES_TESSARO ON)`: the gallery then
// links the shared library Tessaro instead of the layers' objects, so that the module-wide
// state exists once.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ChildControl;
class QWidget;

namespace gallery {

// How a design size in twips becomes the size on this panel.
enum class Scale {
    None,  // as given (the keyboard, which is sized by resolution)
    Both,  // width × FaktorX, height × FaktorY, as the page's layout scales its controls
};

class Sheet {
public:
    Sheet(int panelWidth, QString title);
    ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    int panelWidth() const { return width_; }
    int panelHeight() const;  // 600, 768 or 1024
    float faktorX() const;    // panelWidth / 1280
    float faktorY() const;    // panelHeight / 1024
    // A design font size in points scaled for this panel as the layout does it (not below 8).
    float font(float designPoints) const;

    // Places one widget in one state under its caption and gives it its size; the sheet
    // owns it. Returns the widget for the state to be set up.
    template <typename W>
    W* place(const QString& caption, W* widget, float widthTwips, float heightTwips,
             Scale scale = Scale::Both) {
        placeControl(caption, widget, widget, widthTwips, heightTwips, scale);
        return widget;
    }
    // Starts a new row of cells, optionally with a heading.
    void newRow(const QString& heading = {});

    // Lays out, paints and returns the sheet (after every state was set up).
    QImage render();

    // What the page wants to say about the sheet (the sizes its widgets came out at),
    // asked after the sheet was laid out and printed by the gallery under the file name.
    void note(std::function<QString()> text) { notes_.push_back(std::move(text)); }
    QStringList notes() const;

private:
    void placeControl(const QString& caption, QWidget* widget, ChildControl* control,
                      float widthTwips, float heightTwips, Scale scale);
    struct Cell;
    int width_;
    QString title_;
    QWidget* canvas_;
    std::vector<Cell*> cells_;
    std::vector<std::function<QString()>> notes_;
};

struct Page {
    QString name;   // file-name part: gallery-<name>-<width>.png
    QString title;  // the heading on the sheet
    std::function<void(Sheet&)> build;
};

// Adds a page; called by GALLERY_PAGE at start-up. Returns true so that it can initialise a
// static.
bool registerPage(Page page);
// All pages, sorted by name.
std::vector<Page> pages();

}  // namespace gallery

#define GALLERY_PAGE(name, title)                                                       \
    static void gallery_page_##name(::gallery::Sheet& sheet);                           \
    [[maybe_unused]] static const bool gallery_registered_##name =                      \
        ::gallery::registerPage({QStringLiteral(#name), QStringLiteral(title), &gallery_page_##name}); \
    static void gallery_page_##name(::gallery::Sheet& sheet)
