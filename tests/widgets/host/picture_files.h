#pragma once
// Picture files for tests, written byte by byte where Qt has no writer (GIF, metafiles).
#include "values/failure.h"
#include "widgets/host/picture_loader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

namespace picture_files {

// A 1 × 1 GIF89a.
inline QByteArray gif() {
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
        0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// A GIF header whose image data breaks off.
inline QByteArray corruptGif() { return gif().left(20) + QByteArray("\x2C\x00\x00garbage", 10); }

class Words {
public:
    Words& w(int v) { qint16 x = qToLittleEndian(static_cast<qint16>(v)); data.append(reinterpret_cast<const char*>(&x), 2); return *this; }
    Words& d(quint32 v) { quint32 x = qToLittleEndian(v); data.append(reinterpret_cast<const char*>(&x), 4); return *this; }
    QByteArray data;
};

// A placeable metafile one inch wide and half an inch high (96 × 48 pixels at 96 dpi) holding a
// filled rectangle in the colour &H00BBGGRR given.
inline QByteArray metafile(quint32 bgr = 0x000000FF) {
    Words records;
    records.d(5).w(0x020B).w(0).w(0);            // SetWindowOrg 0, 0
    records.d(5).w(0x020C).w(720).w(1440);       // SetWindowExt 1440 × 720
    records.d(7).w(0x02FC).w(0).d(bgr).w(0);     // CreateBrushIndirect, solid
    records.d(4).w(0x012D).w(0);                 // SelectObject 0
    records.d(7).w(0x041B).w(720).w(1440).w(0).w(0);  // Rectangle bottom, right, top, left
    records.d(3).w(0x0000);                      // end
    Words header;
    const quint32 totalWords = 9 + records.data.size() / 2;
    header.w(1).w(9).w(0x0300).d(totalWords).w(1).d(7).w(0);
    Words placeable;
    placeable.d(0x9AC6CDD7u).w(0).w(0).w(0).w(1440).w(720).w(1440).d(0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i) sum ^= qFromLittleEndian<quint16>(placeable.data.constData() + 2 * i);
    placeable.w(sum);
    return placeable.data + header.data + records.data;
}

// A metafile whose rectangle record claims more words than the file holds.
inline QByteArray truncatedMetafile() {
    QByteArray m = metafile();
    return m.left(m.size() - 12);
}

inline void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// The number of the Failure that loading the file raises; 0 when it loads.
inline int loadFailure(const QString& path) {
    try {
        loadPicture(path);
    } catch (const Failure& f) {
        return f.number();
    }
    return 0;
}

}  // namespace picture_files
