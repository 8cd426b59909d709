/*
 * Shows a one-line label and reports touches on it. The setters only store state and ask for a
 * repaint; the text itself is resolved by Text() at the moment it is measured or painted. Painting
 * goes through a cached QStaticText, which paintEvent rebuilds when the text, font, width or
 * alignment differs from the one it was made for. Size and weight changes all pass through
 * applyFont, so the widget font stays in step with the stored values.
 */
#include "widgets/kit/vws_index.h"

#include "values/failure.h"
#include "widgets/host/surface.h"
#include "widgets/kit/input_codes.h"
#include "widgets/kit/language_table.h"
#include "widgets/kit/panel_font.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QTransform>

VWSIndex::VWSIndex(QWidget* parent) : ControlWidget(parent, QStringLiteral("VWSIndex")) {
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    applyFont();
    // A repaint is enough on a language switch: Text() looks the key up again, and the changed
    // text invalidates the cached layout.
    listenerId_ = language::addListener([this] { update(); });
}

// The listener captures this, so it must be gone before the widget is.
VWSIndex::~VWSIndex() { language::removeListener(listenerId_); }

void VWSIndex::setTextKey(const QString& key) {
    key_ = key;
    text_.reset();
    update();
}

// A set text wins even when it is an empty string; only setTextKey brings the key's text back.
QString VWSIndex::Text() const { return text_ ? *text_ : language::text(key_); }

void VWSIndex::setText(const QString& text) {
    text_ = text;
    update();
}

void VWSIndex::setBackColor(int32_t bgr) {
    backColor_ = bgr;
    update();
}

void VWSIndex::setForeColor(int32_t bgr) {
    foreColor_ = bgr;
    update();
}

void VWSIndex::setMember(int number, const Variant& value) {
    switch (number) {
    case 17: setBackColor(value.toLong()); break;
    case 19: setForeColor(value.toLong()); break;
    case 28: setText(value.toString()); break;
    default: throw Failure::noSuchMember();
    }
}

void VWSIndex::setFontSize(float points) {
    fontSize_ = points;
    applyFont();
}

void VWSIndex::setBold(bool bold) {
    bold_ = bold;
    applyFont();
}

void VWSIndex::setFontClass(const QString& fontClass) {
    fontClass_ = fontClass;
    const FontClassParts parts = parseFontClass(fontClass);
    // Without a leading number the size is 0 and the former size stays: "12LSU" sets 12, "LSU"
    // after it keeps 12.
    if (parts.size > 0) fontSize_ = parts.size;
    applyFont();
}

void VWSIndex::setAlignment(int alignment) {
    // Checked before storing, so alignment_ stays within 0..5, which the arithmetic in paintEvent
    // relies on.
    if (alignment < 0 || alignment > 5) throw Failure(380, QStringLiteral("Invalid property value"));
    alignment_ = alignment;
    update();
}

void VWSIndex::applyFont() {
    setFont(panelFont(fontSize_, bold_));
    update();
}

QSize VWSIndex::sizeHint() const {
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(Text()) + 8, fm.height() + 4};
}

void VWSIndex::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colorFromBgr(backColor_));
    QColor ink = colorFromBgr(foreColor_);
    if (!isEnabled()) ink = QColor(0x80, 0x80, 0x80);
    painter.setPen(ink);
    painter.setFont(font());

    const QRectF area = QRectF(rect()).adjusted(3, 0, -3, 0);
    const QString text = Text();
    const int width = static_cast<int>(area.width());
    // layoutAlignment_ starts at -1, which no accepted alignment equals, so the first paint builds
    // the layout.
    if (layoutWidth_ != width || layoutAlignment_ != alignment_ || layoutText_ != text || layoutFont_ != font()) {
        // 0 left, 1 right, 2 centre; 3..5 the same for right-to-left text, where "left" is the
        // reading start and so lies on the right.
        const bool rtl = alignment_ >= 3;
        Qt::Alignment horizontal;
        // The remainder gives the position and rtl mirrors it: 4 is right-to-left with remainder
        // 1, so the text lies on the left.
        switch (alignment_ % 3) {
        case 0: horizontal = rtl ? Qt::AlignRight : Qt::AlignLeft; break;
        case 1: horizontal = rtl ? Qt::AlignLeft : Qt::AlignRight; break;
        default: horizontal = Qt::AlignHCenter; break;
        }
        // Absolute: Qt would otherwise flip left and right once more for right-to-left text.
        QTextOption option(horizontal | Qt::AlignAbsolute);
        option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        option.setWrapMode(QTextOption::NoWrap);
        // Plain text: the text shows as it stands, never read as markup.
        layout_ = QStaticText(text);
        layout_.setTextFormat(Qt::PlainText);
        layout_.setTextOption(option);
        layout_.setTextWidth(area.width());
        // Prepared with the font the painter uses, so that the height read below for centring
        // belongs to this font.
        layout_.prepare(QTransform(), font());
        layoutText_ = text;
        layoutFont_ = font();
        layoutWidth_ = width;
        layoutAlignment_ = alignment_;
    }
    // Centred vertically, as the one line of the text is.
    painter.drawStaticText(QPointF(area.left(), area.top() + (area.height() - layout_.size().height()) / 2), layout_);
}

void VWSIndex::mousePressEvent(QMouseEvent* event) {
    input_codes::raiseMouse(MouseDown, *event);
    event->accept();
}

void VWSIndex::mouseReleaseEvent(QMouseEvent* event) {
    input_codes::raiseMouse(MouseUp, *event);
    // Qt sends the release to the pressed widget even when the pointer has left it, hence the test
    // of the position.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Click();
    event->accept();
}
