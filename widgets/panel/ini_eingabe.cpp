#include "widgets/panel/ini_eingabe.h"

#include "widgets/kit/edges.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/panel_font.h"
#include "widgets/panel/touch_key.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

double within(double value, double lo, double hi) { return std::min(std::max(value, lo), hi); }

QString shown(double v) { return QLocale::c().toString(v, 'g', 15); }

// The row names: shared panel texts of the language table, English where it has none.
struct RowName {
    const char* key;
    const char* english;
};
const RowName kNames[3] = {
    {"Standard.16001", "Minimum"}, {"Standard.16002", "Maximum"}, {"Standard.16003", "Access level"}};

}  // namespace

IniEingabe::IniEingabe(QWidget* parent) : ControlWidget(parent, QStringLiteral("IniEingabe")) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xA8, 0xA8, 0xA8));
    setPalette(p);
    for (int row = 0; row < 3; ++row) {
        names_[row] = new QLabel(this);
        names_[row]->setTextFormat(Qt::PlainText);
        names_[row]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        values_[row] = new QLabel(this);
        values_[row]->setTextFormat(Qt::PlainText);
        values_[row]->setAlignment(Qt::AlignCenter);
        values_[row]->setAutoFillBackground(true);
        values_[row]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        QPalette vp = values_[row]->palette();
        vp.setColor(QPalette::Window, Qt::white);
        values_[row]->setPalette(vp);
        minus_[row] = new TouchKey(this);
        minus_[row]->setCaption(QStringLiteral("\u2212"));
        plus_[row] = new TouchKey(this);
        plus_[row]->setCaption(QStringLiteral("+"));
        for (int direction : {-1, 1}) {
            TouchKey* key = direction < 0 ? minus_[row] : plus_[row];
            // Holding a key repeats its step, faster the longer it is held.
            key->setAutoRepeat(true);
            key->setAutoRepeatDelay(400);
            key->setAutoRepeatInterval(90);
            QObject::connect(key, &QAbstractButton::pressed, key, [this] { repeats_ = 0; });
            key->onClick([this, row, direction] { step(row, direction); });
        }
    }
    ok_ = new TouchKey(this);
    ok_->setCaption(QStringLiteral("OK"));
    ok_->setBackground(QColor(0x90, 0xD0, 0x90));
    ok_->onClick([this] { finish(true); });
    esc_ = new TouchKey(this);
    esc_->setCaption(QStringLiteral("ESC"));
    esc_->setBackground(QColor(0xE0, 0xA0, 0x90));
    esc_->onClick([this] { finish(false); });
    showValues();
    // The names are looked up when the editor is shown, not at creation: the page is created
    // before the panel has settled its language table.
    listenerId_ = language::addListener([this] {
        namesStale_ = true;
        if (isVisible()) QTimer::singleShot(0, this, [this] { showNames(); });
    });
}

IniEingabe::~IniEingabe() { language::removeListener(listenerId_); }

void IniEingabe::showNames() {
    if (!namesStale_) return;
    namesStale_ = false;
    for (int row = 0; row < 3; ++row)
        names_[row]->setText(language::textOr(QString::fromLatin1(kNames[row].key),
                                              QString::fromUtf8(kNames[row].english)));
    layoutParts();  // the names' font is fitted to the longest of them
}

QString IniEingabe::rowName(int row) const { return row >= 0 && row < 3 ? names_[row]->text() : QString(); }

void IniEingabe::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showNames();
}

void IniEingabe::setAbsMinimum(double value) { absMin_ = value; showValues(); }
void IniEingabe::setAbsMaximum(double value) { absMax_ = value; showValues(); }
void IniEingabe::setMinimum(double value) { min_ = value; showValues(); }
void IniEingabe::setMaximum(double value) { max_ = value; showValues(); }
void IniEingabe::setStufe(int16_t level) { stufe_ = level; showValues(); }

void IniEingabe::setZahlenwert(bool numeric) {
    zahlenwert_ = numeric;
    layoutParts();
    showValues();
}

void IniEingabe::setOffen(bool open) {
    offen_ = open;
    if (open) {
        openMin_ = min_;
        openMax_ = max_;
        openStufe_ = stufe_;
        repeats_ = 0;
        if (zahlenwert_) normalise();
        stufe_ = static_cast<int16_t>(within(stufe_, 0, kHighestLevel));
        showValues();
    }
}

double IniEingabe::stepSize(int row) const {
    if (row == 2) return 1;
    // Long holds cover wide ranges: 1 per step, then 10, then 100.
    if (repeats_ > 40) return 100;
    if (repeats_ > 15) return 10;
    return 1;
}

void IniEingabe::step(int row, int direction) {
    const double s = stepSize(row) * direction;
    ++repeats_;
    if (zahlenwert_) normalise();
    const double hi = std::max(absMin_, absMax_);
    switch (row) {
    case 0: min_ = within(min_ + s, absMin_, max_); break;
    case 1: max_ = within(max_ + s, min_, hi); break;
    case 2: stufe_ = static_cast<int16_t>(within(stufe_ + s, 0, kHighestLevel)); break;
    default: return;
    }
    showValues();
}

// Definitions from the database may break the rules (a minimum above the maximum, a limit
// beyond the absolute ones): bring them within, the maximum first, so that what the editor
// shows is a pair that OK may store. Absolute limits the wrong way round leave the lower one
// as the only value. Only for numeric rows: other rows do not show their limits, and what
// the operator cannot see is not changed.
void IniEingabe::normalise() {
    const double hi = std::max(absMin_, absMax_);
    max_ = within(max_, absMin_, hi);
    min_ = within(min_, absMin_, max_);
}

void IniEingabe::finish(bool keep) {
    if (!keep) {
        min_ = openMin_;
        max_ = openMax_;
        stufe_ = openStufe_;
        showValues();
    }
    EingabeFertig();
}

TouchKey* IniEingabe::stepKey(int row, int direction) const {
    if (row < 0 || row > 2) return nullptr;
    return direction < 0 ? minus_[row] : plus_[row];
}

void IniEingabe::showValues() {
    values_[0]->setText(shown(min_));
    values_[1]->setText(shown(max_));
    values_[2]->setText(QString::number(stufe_));
    // A key that cannot move its value any further is shown locked.
    minus_[0]->setEnabled(min_ > absMin_);
    plus_[0]->setEnabled(min_ < max_);
    minus_[1]->setEnabled(max_ > min_);
    plus_[1]->setEnabled(max_ < std::max(absMin_, absMax_));
    minus_[2]->setEnabled(stufe_ > 0);
    plus_[2]->setEnabled(stufe_ < kHighestLevel);
}

void IniEingabe::applyGeometry() {
    ChildControl::applyGeometry();
    layoutParts();
}

void IniEingabe::resizeEvent(QResizeEvent*) { layoutParts(); }

// Rows of name, minus, value, plus; the limits rows only for numeric values; OK and ESC
// below. Every row has the same height so the keys stay finger-sized.
void IniEingabe::layoutParts() {
    const int w = width(), h = height();
    const int m = std::max(3, w / 60);
    const int firstRow = zahlenwert_ ? 0 : 2;
    const int rows = 3 - firstRow + 1;
    const int rowH = (h - 2 * m) / rows;
    const int nameW = (w - 2 * m) * 36 / 100;
    const int keyW = (w - 2 * m) * 18 / 100;
    const int valueW = (w - 2 * m) - nameW - 2 * keyW;
    QFont font = panelFont(8, true);
    font.setPixelSize(std::max(11, rowH * 36 / 100));
    QFont valueFont = font;
    valueFont.setPixelSize(std::max(12, rowH * 45 / 100));
    // The names share one size that lets the longest of them fit its column.
    while (font.pixelSize() > 9) {
        int widest = 0;
        for (int row = firstRow; row < 3; ++row)
            widest = std::max(widest, QFontMetrics(font).horizontalAdvance(names_[row]->text()));
        if (widest <= nameW - 10) break;
        font.setPixelSize(font.pixelSize() - 1);
    }
    for (int row = 0; row < 3; ++row) {
        const bool shownRow = row >= firstRow;
        for (QWidget* part : {static_cast<QWidget*>(names_[row]), static_cast<QWidget*>(values_[row]),
                              static_cast<QWidget*>(minus_[row]), static_cast<QWidget*>(plus_[row])})
            part->setVisible(shownRow);
        if (!shownRow) continue;
        const int y = m + (row - firstRow) * rowH;
        names_[row]->setGeometry(m + 4, y, nameW - 10, rowH);  // a gap before the key for right-aligned (Arabic) names
        names_[row]->setFont(font);
        minus_[row]->setGeometry(m + nameW, y, keyW, rowH);
        values_[row]->setGeometry(m + nameW + keyW, y + 2, valueW, rowH - 4);
        values_[row]->setFont(valueFont);
        plus_[row]->setGeometry(m + nameW + keyW + valueW, y, keyW, rowH);
    }
    const int y = m + (rows - 1) * rowH;
    const int half = (w - 2 * m) / 2;
    esc_->setGeometry(m, y, half, rowH);
    ok_->setGeometry(m + half, y, w - 2 * m - half, rowH);
}

void IniEingabe::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    LostFocus();
}

void IniEingabe::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) finish(true);
    else if (event->key() == Qt::Key_Escape) finish(false);
    else return QWidget::keyPressEvent(event);
    event->accept();
}

void IniEingabe::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect r = rect().adjusted(0, 0, -1, -1);
    drawEdges(painter, r, Qt::white, QColor(0x40, 0x40, 0x40));
}
