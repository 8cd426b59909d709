#include "widgets/panel/touch_key.h"

#include "widgets/kit/edges.h"
#include "widgets/kit/panel_font.h"

#include <QCache>
#include <QHashFunctions>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

TouchKey::TouchKey(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TouchKey::setCaption(const QString& caption) {
    setText(caption);
    update();
}

void TouchKey::setPicture(const QPixmap& picture) {
    // The same picture again (the picture cache hands out shared pixmaps) keeps its scaling.
    if (picture.cacheKey() == picture_.cacheKey()) return;
    picture_ = picture;
    scaled_ = QPixmap();
    scaledFor_ = QSize();
    update();
}

void TouchKey::setBackground(const QColor& color) {
    background_ = color;
    update();
}

void TouchKey::setTextColor(const QColor& color) {
    textColor_ = color;
    update();
}

void TouchKey::setCaptionScale(double share) {
    captionScale_ = share;
    update();
}

void TouchKey::setLatched(bool latched) {
    latched_ = latched;
    update();
}

void TouchKey::onClick(std::function<void()> handler) {
    QObject::connect(this, &QAbstractButton::clicked, this, [handler = std::move(handler)] { handler(); });
}

bool TouchKey::event(QEvent* event) {
    if (!isEnabled() && refused_ && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && rect().contains(mouse->position().toPoint())) refused_();
    }
    return QAbstractButton::event(event);
}

QSize TouchKey::sizeHint() const { return {60, 60}; }

namespace {

// The pictures scaled for all keys of the panel, by picture and size: a page shows dozens of
// keys with the same few pictures at the same size, and smooth scaling is most of what
// drawing a key costs. The picture loader hands out shared pixmaps, so one picture file has
// one cache key; bounded by the bytes of the scaled pixels.
struct ScaledKey {
    qint64 picture;
    QSize size;
    qreal ratio;
    bool operator==(const ScaledKey&) const = default;
};
size_t qHash(const ScaledKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.picture, k.size.width(), k.size.height(), k.ratio);
}

QCache<ScaledKey, QPixmap>& scaledPictures() {
    static QCache<ScaledKey, QPixmap> cache(64 << 20);  // cost: bytes of pixels
    return cache;
}

}  // namespace

const QPixmap& TouchKey::scaledPicture(const QSize& inner) {
    const qreal ratio = devicePixelRatioF();
    const QSize target = inner * ratio;
    if (scaledFor_ != target || scaled_.devicePixelRatio() != ratio) {
        const ScaledKey key{picture_.cacheKey(), target, ratio};
        if (const QPixmap* kept = scaledPictures().object(key)) {
            scaled_ = *kept;
        } else {
            scaled_ = picture_.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled_.setDevicePixelRatio(ratio);
            const qsizetype bytes = qsizetype(scaled_.width()) * scaled_.height() * std::max(1, scaled_.depth() / 8);
            scaledPictures().insert(key, new QPixmap(scaled_), std::max<qsizetype>(1, bytes));
        }
        scaledFor_ = target;
    }
    return scaled_;
}

const QFont& TouchKey::captionFont(const QRect& body, const QRect& inner) {
    if (fontFor_ == text() && fontForSize_ == body.size() && fontForScale_ == captionScale_) return font_;
    QFont font = panelFont(8, true);
    // Size the caption to the key: a share of the height, narrowed until it fits.
    int pixels = std::max(8, static_cast<int>(body.height() * captionScale_));
    font.setPixelSize(pixels);
    while (pixels > 8 && QFontMetrics(font).horizontalAdvance(text()) > inner.width()) {
        font.setPixelSize(--pixels);
    }
    font_ = font;
    fontFor_ = text();
    fontForSize_ = body.size();
    fontForScale_ = captionScale_;
    return font_;
}

void TouchKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const bool down = isDown() || latched_;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    QColor face = background_;
    if (!isEnabled()) face = face.lighter(115);
    if (down) face = face.darker(130);
    // The parent shows around the key through a 1-pixel gap on each side.
    painter.fillRect(rect(), parentWidget() ? parentWidget()->palette().window() : QBrush(Qt::gray));
    const QRect body = r.adjusted(1, 1, -1, -1);
    painter.fillRect(body, face);
    // Raised edges, sunk while held: the finger sees the key go down.
    const QColor light = down ? face.darker(160) : face.lighter(150);
    const QColor dark = down ? face.lighter(150) : face.darker(200);
    for (int i = 0; i < 2; ++i) drawEdges(painter, body.adjusted(i, i, -i, -i), light, dark);
    const QRect inner = body.adjusted(4, 4, -4, -4);
    if (!picture_.isNull() && inner.width() > 0 && inner.height() > 0) {
        const QPixmap& shown = scaledPicture(inner.size());
        const QSizeF size = shown.deviceIndependentSize();
        const QPointF at(inner.x() + (inner.width() - size.width()) / 2.0,
                         inner.y() + (inner.height() - size.height()) / 2.0);
        if (!isEnabled()) painter.setOpacity(0.4);
        painter.drawPixmap(at, shown);
        painter.setOpacity(1.0);
    }
    if (!text().isEmpty()) {
        const QFont& font = captionFont(body, inner);
        painter.setFont(font);
        painter.setPen(isEnabled() ? textColor_ : QColor(0x90, 0x90, 0x90));
        painter.drawText(body.translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
