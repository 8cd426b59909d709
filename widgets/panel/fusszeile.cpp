#include "widgets/panel/fusszeile.h"

#include "values/failure.h"
#include "outside/components.h"
#include "outside/files/file_service.h"
#include "outside/host/message_box.h"
#include "widgets/host/picture_loader.h"
#include "widgets/host/surface.h"
#include "widgets/panel/touch_key.h"

#include <QPainter>

Fußzeile::Fußzeile(QWidget* parent) : ControlWidget(parent, QStringLiteral("Fußzeile")) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(p);
    for (int i = 0; i < kKeys; ++i) {
        Key& k = keys_[i];
        k.widget = new TouchKey(this);
        k.widget->setBackground(colorFromBgr(k.background));
        const int16_t position = static_cast<int16_t>(i + 1);
        k.widget->onClick([this, position] {
            // A locked key is also disabled as a widget; the check stands for any path.
            if (keys_[position - 1].released) TasteClick(position);
        });
        k.widget->onRefusedClick([this, position] { LockedKeyTouched(position); });
    }
    layoutKeys();
}

int Fußzeile::slot(int key) const {
    if (key < 1 || key > kKeys) throw Failure::subscriptOutOfRange();
    return key - 1;
}

void Fußzeile::setTastenFreigabe(int key, bool released) {
    Key& k = keys_[slot(key)];
    k.released = released;
    k.widget->setEnabled(released);
}

bool Fußzeile::TastenFreigabe(int key) const { return keys_[slot(key)].released; }

void Fußzeile::setTastenNummer(int key, int16_t number) { keys_[slot(key)].number = number; }

int16_t Fußzeile::TastenNummer(int key) const { return keys_[slot(key)].number; }

void Fußzeile::setTastenHintergrund(int key, int32_t bgr) {
    Key& k = keys_[slot(key)];
    k.background = bgr;
    k.widget->setBackground(colorFromBgr(bgr));
}

int32_t Fußzeile::TastenHintergrundLesen(int16_t key) const { return keys_[slot(key)].background; }

void Fußzeile::setTastenBild(int key, const QString& fileName) {
    const int at = slot(key);
    Key& k = keys_[at];
    k.picture = fileName;
    k.widget->setPicture({});
    if (fileName.isEmpty()) return;  // no picture wanted
    QString fullName;
    try {
        fullName = sharedFileService().ResolveFileName(fileName);
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Picture '") + fileName + QStringLiteral("' can not be loaded !"));
        return;
    }
    // The key shows without its picture until the picture is there (a metafile renders away
    // from the user-interface thread); a picture that comes after the key was given another
    // one is not shown. A failure is the operator's message once: its repeats, while the file
    // stays as it is, leave the key bare without a word.
    loadPictureInBackground(fullName, k.widget, [this, at, fileName, fullName](const PictureOutcome& outcome) {
        Key& now = keys_[at];
        if (now.picture != fileName) return;
        if (!outcome.failure) {
            now.widget->setPicture(outcome.picture);
        } else if (!outcome.repeated) {
            MsgBox(QStringLiteral("Picture '") + fullName + QStringLiteral("' can not be loaded !"));
        }
    });
}

QString Fußzeile::TastenBild(int key) const { return keys_[slot(key)].picture; }

bool Fußzeile::hasPicture(int key) const { return !keys_[slot(key)].widget->picture().isNull(); }

TouchKey* Fußzeile::key(int key) const { return keys_[slot(key)].widget; }

void Fußzeile::applyGeometry() {
    ChildControl::applyGeometry();
    layoutKeys();
}

void Fußzeile::resizeEvent(QResizeEvent*) { layoutKeys(); }

// Eleven keys side by side over the whole width, with a small margin above and below; the
// last pixel columns go to the last keys so the row ends flush.
void Fußzeile::layoutKeys() {
    const int w = width();
    const int h = height();
    const int margin = std::max(1, h / 16);
    for (int i = 0; i < kKeys; ++i) {
        const int x0 = w * i / kKeys;
        const int x1 = w * (i + 1) / kKeys;
        keys_[i].widget->setGeometry(x0 + 1, margin, std::max(0, x1 - x0 - 2), std::max(0, h - 2 * margin));
    }
}

void Fußzeile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(QColor(0x40, 0x40, 0x40));
    drawPixelLine(painter, QPoint(0, 0), QPoint(width(), 0));
}
