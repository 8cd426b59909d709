#include "widgets/panel/eingabemaske.h"

#include "values/failure.h"
#include "values/variant.h"
#include "widgets/kit/edges.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/panel_font.h"
#include "widgets/kit/vws_var_in.h"
#include "widgets/panel/touch_key.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <cmath>
#include <limits>

namespace {

constexpr int kMaxEntry = 12;  // digits, sign and point: more than any limit needs

// The keypad: 4 columns by 4 rows.
struct PadKey {
    QChar key;
    const char* caption;
    int row, column;
};
const PadKey kPad[] = {
    {u'7', "7", 0, 0}, {u'8', "8", 0, 1}, {u'9', "9", 0, 2}, {u'\b', "\u232B", 0, 3},
    {u'4', "4", 1, 0}, {u'5', "5", 1, 1}, {u'6', "6", 1, 2}, {u'C', "C", 1, 3},
    {u'1', "1", 2, 0}, {u'2', "2", 2, 1}, {u'3', "3", 2, 2}, {u'\x1b', "ESC", 2, 3},
    {u'-', "\u00B1", 3, 0}, {u'0', "0", 3, 1}, {u'.', ".", 3, 2}, {u'\r', "OK", 3, 3},
};

// Numeric text (a limit, or a value read from the machine as " 15") as its number.
bool numberOf(const QString& text, double& value) {
    if (!isNumericText(text)) return false;
    value = QLocale::c().toDouble(text.trimmed());
    return true;
}

QString shown(double v) { return QLocale::c().toString(v, 'g', 15); }

// The mask's messages: shared panel texts of the language table, English where it has none.
// A translation that lost its "%1" would hide what the operator must know (the limit, the
// entry), so the English text stands in for it then.
QString wording(const char* key, const char* english, const QString& value = {}) {
    const QString fallback = QString::fromUtf8(english);
    QString text = language::textOr(QString::fromLatin1(key), fallback);
    if (!fallback.contains(u"%1")) return text;
    if (!text.contains(u"%1")) text = fallback;
    return text.arg(value);
}

}  // namespace

Eingabemaske::Eingabemaske(QWidget* parent) : ControlWidget(parent, QStringLiteral("Eingabemaske")) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xA8, 0xA8, 0xA8));
    setPalette(p);
    const auto makeLabel = [this](Qt::Alignment alignment) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(alignment);
        return label;
    };
    limits_ = makeLabel(Qt::AlignCenter);
    value_ = makeLabel(Qt::AlignRight | Qt::AlignVCenter);
    value_->setAutoFillBackground(true);
    value_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    value_->setLineWidth(2);
    message_ = makeLabel(Qt::AlignCenter);
    message_->setWordWrap(true);
    QPalette mp = message_->palette();
    mp.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    message_->setPalette(mp);
    for (const PadKey& k : kPad) {
        auto* key = new TouchKey(this);
        key->setCaption(QString::fromUtf8(k.caption));
        if (k.key == u'\r') key->setBackground(QColor(0x90, 0xD0, 0x90));
        if (k.key == u'\x1b') key->setBackground(QColor(0xE0, 0xA0, 0x90));
        const QChar c = k.key;
        key->onClick([this, c] { press(c); });
        keys_.emplace_back(c, key);
    }
    showState();
}

void Eingabemaske::setOffen(bool open) {
    offen_ = open;
    if (open) {
        entry_ = startEntry();
        openValue_ = ziel_ ? ziel_->Value() : Variant();
        fresh_ = true;
        refused_ = false;
        message_->clear();
        setFocus();
    }
    showState();
}

void Eingabemaske::setZiel(VWSVarIn* field) {
    ziel_ = field;
    showState();
}

VWSVarIn* Eingabemaske::Ziel() const { return ziel_.data(); }

QString Eingabemaske::startEntry() const { return ziel_ ? ziel_->Text().trimmed() : QString(); }

QString Eingabemaske::message() const { return message_->text(); }

TouchKey* Eingabemaske::keyFor(QChar key) const {
    for (const auto& [c, widget] : keys_)
        if (c == key) return widget;
    return nullptr;
}

void Eingabemaske::press(QChar key) {
    if (key == u'\r') return accept();
    if (key == u'\x1b') {
        message_->clear();
        restoreOpenValue();
        entry_ = startEntry();
        showState();
        Eingabefertig();
        return;
    }
    message_->clear();
    // Typing replaces the start value, and a value that was refused: a digit, the point or
    // the sign before anything else starts a fresh entry.
    if ((fresh_ || refused_) && (key.isDigit() || key == u'.' || key == u'-')) entry_.clear();
    fresh_ = false;
    refused_ = false;
    if (key == u'\b') {
        entry_.chop(1);
    } else if (key == u'C') {
        entry_.clear();
    } else if (key == u'-') {
        if (entry_.startsWith(u'-')) entry_.remove(0, 1);
        else entry_.prepend(u'-');
    } else if (key == u'.') {
        if (!entry_.contains(u'.') && entry_.size() < kMaxEntry) entry_ += entry_.isEmpty() || entry_ == u"-" ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (key.isDigit()) {
        if (entry_.size() < kMaxEntry) entry_ += key;
    }
    showState();
}

void Eingabemaske::accept() {
    if (!ziel_) {
        Eingabefertig();
        return;
    }
    if (fresh_) {  // nothing typed: the field keeps its value
        Eingabefertig();
        return;
    }
    const QString text = entry_.trimmed();
    const auto refuse = [this](const QString& why) {
        message_->setText(why);
        refused_ = true;
    };
    double v = 0;
    if (!numberOf(text, v)) {
        return refuse(text.isEmpty() ? wording("Standard.16010", "Please enter a number.")
                                     : wording("Standard.16011", "'%1' is not a number.", text));
    }
    double limit = 0;
    if (numberOf(ziel_->LowerLimit(), limit) && v < limit)
        return refuse(wording("Standard.16012", "Too small: the lowest value is %1.", shown(limit)));
    if (numberOf(ziel_->UpperLimit(), limit) && v > limit)
        return refuse(wording("Standard.16013", "Too large: the highest value is %1.", shown(limit)));
    const bool whole = std::floor(v) == v && std::fabs(v) <= std::numeric_limits<int32_t>::max();
    const Variant newValue = whole ? Variant(static_cast<int32_t>(v)) : Variant(v);
    // Compared with the value the field had when the mask opened, not with the field now: a
    // value that the machine refused to take is already shown in the field, and taking it
    // again is still a change. The same number again is no change, whether the field holds it
    // as a number or as the text the page read from the machine (" 15").
    const Variant old = openValue_;
    bool changed = true;
    try {
        double before = 0;
        if (old.isNumeric()) changed = old.toDouble() != v;
        else if (old.kind() == Variant::Kind::String && numberOf(old.toString(), before)) changed = before != v;
    } catch (const Failure&) {
        changed = true;
    }
    if (changed) {
        try {
            ziel_->setValue(newValue);
        } catch (const Failure& f) {
            // The field shows the entry, but the machine did not take it: say so and stay open.
            return refuse(wording("Standard.16014", "The value can not be written: %1", f.description()));
        }
        fresh_ = true;
        EingabeAenderung();
    }
    Eingabefertig();
}

void Eingabemaske::restoreOpenValue() {
    // A value that the machine refused was already shown in the field: ESC puts the field
    // back to the value it had when the mask opened (a refused write-back changes nothing more).
    if (!ziel_ || ziel_->Value() == openValue_) return;
    try {
        ziel_->setValue(openValue_);
    } catch (const Failure&) {
    }
}

void Eingabemaske::showState() {
    double lo = 0, hi = 0;
    const bool hasLo = ziel_ && numberOf(ziel_->LowerLimit(), lo);
    const bool hasHi = ziel_ && numberOf(ziel_->UpperLimit(), hi);
    if (hasLo && hasHi) limits_->setText(QStringLiteral("%1 \u2026 %2").arg(shown(lo), shown(hi)));
    else if (hasHi) limits_->setText(QStringLiteral("\u2264 %1").arg(shown(hi)));
    else if (hasLo) limits_->setText(QStringLiteral("\u2265 %1").arg(shown(lo)));
    else limits_->clear();
    value_->setText(entry_);
    QPalette p = value_->palette();
    p.setColor(QPalette::Window, fresh_ ? QColor(0xE8, 0xE8, 0xF8) : Qt::white);
    value_->setPalette(p);
}

void Eingabemaske::applyGeometry() {
    ChildControl::applyGeometry();
    layoutParts();
}

void Eingabemaske::resizeEvent(QResizeEvent*) { layoutParts(); }

// From the top: limits, the entry, the message, then the keypad over the rest.
void Eingabemaske::layoutParts() {
    const int w = width(), h = height();
    const int m = std::max(3, w / 40);
    const int limitsH = std::max(18, h / 16);
    const int entryH = std::max(28, h / 9);
    const int messageH = std::max(30, h / 9);
    limits_->setGeometry(m, m, w - 2 * m, limitsH);
    value_->setGeometry(m, m + limitsH, w - 2 * m, entryH);
    message_->setGeometry(m, m + limitsH + entryH, w - 2 * m, messageH);
    QFont small = panelFont(8, true);
    small.setPixelSize(std::max(12, limitsH * 3 / 4));
    limits_->setFont(small);
    QFont big = panelFont(8, true);
    big.setPixelSize(std::max(14, entryH * 6 / 10));
    value_->setFont(big);
    QFont note = panelFont(8, true);
    note.setPixelSize(std::max(12, messageH * 32 / 100));
    message_->setFont(note);
    const int top = m + limitsH + entryH + messageH;
    const int padH = h - top - m;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const PadKey& k = kPad[i];
        const int x0 = m + (w - 2 * m) * k.column / 4, x1 = m + (w - 2 * m) * (k.column + 1) / 4;
        const int y0 = top + padH * k.row / 4, y1 = top + padH * (k.row + 1) / 4;
        keys_[i].second->setGeometry(x0, y0, x1 - x0, y1 - y0);
    }
}

void Eingabemaske::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) press(QChar(u'0' + (k - Qt::Key_0)));
    else if (k == Qt::Key_Period || k == Qt::Key_Comma) press(u'.');
    else if (k == Qt::Key_Minus) press(u'-');
    else if (k == Qt::Key_Backspace) press(u'\b');
    else if (k == Qt::Key_Delete) press(u'C');
    else if (k == Qt::Key_Return || k == Qt::Key_Enter) press(u'\r');
    else if (k == Qt::Key_Escape) press(u'\x1b');
    else return QWidget::keyPressEvent(event);
    event->accept();
}

void Eingabemaske::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect r = rect().adjusted(0, 0, -1, -1);
    drawEdges(painter, r, Qt::white, QColor(0x40, 0x40, 0x40));
}
