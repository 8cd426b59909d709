// frame_difference FRAME REFERENCE: how far a VNC client's frame is off a picture of the page,
// as the mean difference per colour channel (0 to 255). Exit 0 when the frame shows the page
// (2 or less: 16-bit colour and JPEG leave well under 1, a blank frame is many times that),
// 1 when it does not, 2 when either picture cannot be read or their sizes differ.
#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: frame_difference FRAME REFERENCE\n");
        return 2;
    }
    const QCoreApplication app(argc, argv);  // the image format plugins (JPEG)
    const QImage frame = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage page = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    if (frame.isNull() || page.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", frame.isNull() ? argv[1] : argv[2]);
        return 2;
    }
    if (frame.size() != page.size()) {
        std::fprintf(stderr, "the frame is %dx%d, the page %dx%d\n", frame.width(), frame.height(), page.width(),
                     page.height());
        return 2;
    }
    double sum = 0;
    for (int row = 0; row < frame.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(frame.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(page.constScanLine(row));
        for (int col = 0; col < frame.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    const double difference = sum / (3.0 * frame.width() * frame.height());
    std::printf("%.2f\n", difference);
    return difference <= 2.0 ? 0 : 1;
}
