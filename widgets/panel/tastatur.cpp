#include "widgets/panel/tastatur.h"

#include "widgets/kit/ansi_codes.h"
#include "widgets/kit/language_table.h"
#include "widgets/panel/touch_key.h"

#include <QPainter>
#include <QTimer>

namespace {

constexpr int16_t kShift = -1;
constexpr int16_t kCaps = -2;
constexpr int16_t kAltGr = -3;
constexpr double kUnitsPerRow = 15.0;
constexpr int kRows = 5;

// One key of the German layout: its code, its code with Shift (0 = the same) and width in
// key units. Codes are Windows-1252 (ä 228, ö 246, ü 252, ß 223, § 167, ° 176, ´ 180, € 128);
// the ampersand is 254, as the input line's coding has it.
struct Layout {
    int16_t code;
    int16_t shifted;
    double width;
    const char* caption;  // special keys only
};

const std::vector<std::vector<Layout>> kLayout = {
    {{'^', 176, 1, nullptr}, {'1', '!', 1, nullptr}, {'2', '"', 1, nullptr}, {'3', 167, 1, nullptr},
     {'4', '$', 1, nullptr}, {'5', '%', 1, nullptr}, {'6', 254, 1, nullptr}, {'7', '/', 1, nullptr},
     {'8', '(', 1, nullptr}, {'9', ')', 1, nullptr}, {'0', '=', 1, nullptr}, {223, '?', 1, nullptr},
     {180, '`', 1, nullptr}, {1008, 0, 2, "\u2190"}},
    {{1027, 0, 1.5, nullptr}, {'q', 'Q', 1, nullptr}, {'w', 'W', 1, nullptr}, {'e', 'E', 1, nullptr},
     {'r', 'R', 1, nullptr}, {'t', 'T', 1, nullptr}, {'z', 'Z', 1, nullptr}, {'u', 'U', 1, nullptr},
     {'i', 'I', 1, nullptr}, {'o', 'O', 1, nullptr}, {'p', 'P', 1, nullptr}, {252, 220, 1, nullptr},
     {'+', '*', 1, nullptr}, {1013, 0, 1.5, nullptr}},
    {{kCaps, 0, 1.75, nullptr}, {'a', 'A', 1, nullptr}, {'s', 'S', 1, nullptr}, {'d', 'D', 1, nullptr},
     {'f', 'F', 1, nullptr}, {'g', 'G', 1, nullptr}, {'h', 'H', 1, nullptr}, {'j', 'J', 1, nullptr},
     {'k', 'K', 1, nullptr}, {'l', 'L', 1, nullptr}, {246, 214, 1, nullptr}, {228, 196, 1, nullptr},
     {'#', '\'', 1, nullptr}, {2013, 0, 1.25, nullptr}},
    {{kShift, 0, 1.25, "\u21E7"}, {'<', '>', 1, nullptr}, {'y', 'Y', 1, nullptr}, {'x', 'X', 1, nullptr},
     {'c', 'C', 1, nullptr}, {'v', 'V', 1, nullptr}, {'b', 'B', 1, nullptr}, {'n', 'N', 1, nullptr},
     {'m', 'M', 1, nullptr}, {',', ';', 1, nullptr}, {'.', ':', 1, nullptr}, {'-', '_', 1, nullptr},
     {kShift, 0, 2.75, "\u21E7"}},
    {{2011, 0, 1.5, nullptr}, {2014, 0, 1.5, nullptr}, {' ', 0, 7.5, " "}, {kAltGr, 0, 1.5, nullptr},
     {2020, 0, 1.5, "\u25C0"}, {2022, 0, 1.5, "\u25B6"}},
};

// The named keys' captions: shared panel texts of the language table, English where it has
// none (the keys' own layout stays German).
struct Named {
    int16_t code;
    const char* key;
    const char* english;
};
constexpr Named kNamed[] = {
    {1027, "Standard.16020", "Esc"},  {1013, "Standard.16021", "Enter"}, {kCaps, "Standard.16022", "Caps"},
    {2013, "Standard.16023", "Del"},  {2011, "Standard.16024", "Home"},  {2014, "Standard.16025", "End"},
    {kAltGr, "Standard.16026", "AltGr"},
};

// The third level of the German layout.
int16_t altGrOf(int16_t code) {
    switch (code) {
    case 'q': return '@';
    case 'e': return 128;  // €
    case '2': return 178;  // ²
    case '3': return 179;  // ³
    case '7': return '{';
    case '8': return '[';
    case '9': return ']';
    case '0': return '}';
    case 223: return '\\';
    case '+': return '~';
    case '<': return '|';
    case 'm': return 181;  // µ
    case ' ': return ' ';  // the space bar gives its space on every level
    default: return 0;
    }
}

bool isLetter(int16_t code) {
    return (code >= 'a' && code <= 'z') || code == 228 || code == 246 || code == 252;
}

QString captionOf(int16_t code) {
    if (code == 254) return QStringLiteral("&");
    return QString(ansi::character(code));
}

}  // namespace

Tastatur::Tastatur(QWidget* parent) : ControlWidget(parent, QStringLiteral("Tastatur")) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int row = 0; row < kRows; ++row) {
        double column = 0;
        for (const Layout& l : kLayout[row]) {
            auto* widget = new TouchKey(this);
            keys_.push_back({widget, l.code, l.shifted ? l.shifted : l.code, row, column, l.width});
            if (l.caption) widget->setCaption(QString::fromUtf8(l.caption));
            if (l.code >= 1000 || l.code < 0) widget->setBackground(QColor(0xA8, 0xA8, 0xB4));
            if (l.code == kShift && !shift_) shift_ = widget;
            if (l.code == kCaps) caps_ = widget;
            if (l.code == kAltGr) altGr_ = widget;
            if ((l.code >= 1000 && l.code != 1008) || l.code == kAltGr) widget->setCaptionScale(0.32);
            // Keys that move or delete repeat while held, as on a physical keyboard.
            if (l.code == 1008 || l.code == 2013 || l.code == 2020 || l.code == 2022) widget->setAutoRepeat(true);
            column += l.width;
            const std::size_t index = keys_.size() - 1;
            widget->onClick([this, index] { press(keys_[index]); });
        }
    }
    showCaptions();
    showNames();
    layoutKeys();
    // The named keys follow a change of language (after the change, not inside it).
    listenerId_ = language::addListener([this] {
        QTimer::singleShot(0, this, [this] { showNames(); });
    });
}

Tastatur::~Tastatur() { language::removeListener(listenerId_); }

void Tastatur::showNames() {
    for (const Key& k : keys_) {
        for (const Named& n : kNamed) {
            if (n.code == k.code) k.widget->setCaption(language::textOr(QString::fromLatin1(n.key), QString::fromUtf8(n.english)));
        }
    }
}

void Tastatur::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The page is created before the panel settles its language: the names are looked up
    // again when the keyboard is shown.
    showNames();
}

bool Tastatur::shifted() const { return shift_on_; }

int16_t Tastatur::codeOf(const Key& key) const {
    if (key.code <= 0 || key.code >= 1000) return key.code;
    if (altGr_on_) return altGrOf(key.code);
    const bool upper = isLetter(key.code) ? (shift_on_ != caps_on_) : shift_on_;
    return upper ? key.shiftedCode : key.code;
}

void Tastatur::press(const Key& key) {
    if (key.code == kShift || key.code == kCaps || key.code == kAltGr) {
        if (key.code == kShift) shift_on_ = !shift_on_;
        if (key.code == kCaps) caps_on_ = !caps_on_;
        if (key.code == kAltGr) altGr_on_ = !altGr_on_;
        if (key.code != kCaps) (key.code == kShift ? altGr_on_ : shift_on_) = false;
        showCaptions();
        return;
    }
    const int16_t code = codeOf(key);
    if (code == 0) return;  // no character on this level
    if ((shift_on_ || altGr_on_) && key.code < 1000) {  // Shift and AltGr hold for one character
        shift_on_ = false;
        altGr_on_ = false;
        showCaptions();
    }
    Eingabe(code);
}

TouchKey* Tastatur::keyForCode(int16_t code) const {
    for (const Key& k : keys_) {
        if (k.code > 0 && codeOf(k) == code) return k.widget;
    }
    return nullptr;
}

void Tastatur::showCaptions() {
    for (const Key& k : keys_) {
        if (k.code == kShift) k.widget->setLatched(shift_on_);
        if (k.code == kCaps) k.widget->setLatched(caps_on_);
        if (k.code == kAltGr) k.widget->setLatched(altGr_on_);
        if (k.code <= 0 || k.code >= 1000 || k.code == ' ') continue;
        const int16_t code = codeOf(k);
        // With AltGr, a key without a third character is locked and keeps its caption.
        k.widget->setEnabled(code != 0);
        k.widget->setCaption(captionOf(code != 0 ? code : k.code));
    }
}

void Tastatur::applyGeometry() {
    ChildControl::applyGeometry();
    layoutKeys();
}

void Tastatur::resizeEvent(QResizeEvent*) { layoutKeys(); }

// Rows of 15 key units over the whole width; edges computed from the units so that the keys
// of a row join without gaps and every row ends flush.
void Tastatur::layoutKeys() {
    const double w = width(), h = height();
    for (const Key& k : keys_) {
        const int x0 = static_cast<int>(w * k.column / kUnitsPerRow);
        const int x1 = static_cast<int>(w * (k.column + k.width) / kUnitsPerRow);
        const int y0 = static_cast<int>(h * k.row / kRows);
        const int y1 = static_cast<int>(h * (k.row + 1) / kRows);
        k.widget->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
}

void Tastatur::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0x70, 0x70, 0x70));
}
