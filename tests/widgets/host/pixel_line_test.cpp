// drawPixelLine paints exactly the pixels that QPainter::drawLine paints, whichever way the
// painter is set up: it takes its shortcut only where the two agree.
#include "widgets/host/surface.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The text names the setup in a failure message; the function is applied to a fresh painter for
// each line, so no state carries over from one line to the next.
struct PainterSetup {
    const char* what;
    std::function<void(QPainter&)> apply;
};

// The ground is an opaque mid-grey, so blending and xor leave colours of their own: 0xE0 xor 0x80
// gives 0x60 in the red channel.
QImage canvas() {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

// Every line between these coordinates along rows and columns, reversed and single points
// included, some partly or wholly outside the canvas, and a few slanted ones.
template <typename Point>
std::vector<std::pair<Point, Point>> lines() {
    // The canvas spans 0 to 23, so -3 and 26 lie outside it and 0 and 23 on its edges. The 49
    // ordered pairs with seven lines each give 343 lines for one setup.
    const int at[] = {-3, 0, 1, 7, 22, 23, 26};
    std::vector<std::pair<Point, Point>> result;
    for (int a : at) {
        for (int b : at) {
            for (int c : {0, 5, 23}) {
                result.push_back({Point(a, c), Point(b, c)});
                result.push_back({Point(c, a), Point(c, b)});
            }
            // No value in the list is 5, so this line never runs along a row. It slants unless a
            // equals b, which gives a column line such as (7, 7) to (7, 5).
            result.push_back({Point(a, a), Point(b, 5)});
        }
    }
    return result;
}

template <typename Point>
void expectSamePixels(const PainterSetup& setup) {
    for (const auto& [a, b] : lines<Point>()) {
        QImage expected = canvas();
        QImage drawn = canvas();
        {
            QPainter painter(&expected);
            setup.apply(painter);
            painter.drawLine(a, b);
        }
        {
            QPainter painter(&drawn);
            setup.apply(painter);
            drawPixelLine(painter, a, b);
        }
        // Both painters have ended with their blocks, so the painting is finished here. A mismatch
        // leaves only this function; the test goes on with the next point type or setup.
        ASSERT_EQ(drawn, expected) << setup.what << ": (" << a.x() << ", " << a.y() << ") to (" << b.x()
                                   << ", " << b.y() << ")";
    }
}

TEST(PixelLine, PaintsWhatDrawLinePaints) {
    const auto pen = [](QColor colour, qreal width, Qt::PenStyle style = Qt::SolidLine,
                        Qt::PenCapStyle cap = Qt::SquareCap) {
        // Captures by copy, because the function runs after the call that made it has returned and
        // its parameters are gone.
        return [=](QPainter& p) {
            QPen q(colour);
            q.setWidthF(width);
            q.setStyle(style);
            q.setCapStyle(cap);
            p.setPen(q);
        };
    };
    const QColor red(0xE0, 0x20, 0x20);
    const auto both = [](auto f, auto g) { return [=](QPainter& p) { f(p); g(p); }; };
    const std::vector<PainterSetup> setups = {
        {"pen of width 1", pen(red, 1)},
        {"pen of width 0", pen(red, 0)},
        {"colour half transparent", pen(QColor(0x20, 0x20, 0xE0, 0x80), 1)},
        {"shifted by whole pixels", both(pen(red, 1), [](QPainter& p) { p.translate(3, -2); })},
        // Where a rectangle would differ, the line is drawn.
        {"shifted by half a pixel", both(pen(red, 1), [](QPainter& p) { p.translate(0.5, 0.5); })},
        {"scaled", both(pen(red, 1), [](QPainter& p) { p.scale(2, 2); })},
        {"antialiased", both(pen(red, 1), [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing); })},
        {"pen of width 2", pen(red, 2)},
        {"flat caps", pen(red, 1, Qt::SolidLine, Qt::FlatCap)},
        {"dashed", pen(red, 1, Qt::DashLine)},
        {"half opacity", both(pen(red, 1), [](QPainter& p) { p.setOpacity(0.5); })},
        {"xor", both(pen(red, 1), [](QPainter& p) { p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); })},
    };
    for (const PainterSetup& setup : setups) {
        // The two runs use the same whole coordinates, so they differ only in the point type
        // handed to drawPixelLine.
        expectSamePixels<QPoint>(setup);
        expectSamePixels<QPointF>(setup);
    }
}

TEST(PixelLine, FractionalEndsAreDrawnAsLines) {
    // One coordinate is whole and shared by both ends, so the lines still run along a row and a
    // column; only their ends fall between pixels. The painters keep their default pen.
    for (const auto& [a, b] : {std::pair{QPointF(2.5, 4), QPointF(15.5, 4)}, std::pair{QPointF(6, 1.4), QPointF(6, 20.6)}}) {
        QImage expected = canvas();
        QImage drawn = canvas();
        QPainter(&expected).drawLine(a, b);
        {
            QPainter painter(&drawn);
            drawPixelLine(painter, a, b);
        }
        EXPECT_EQ(drawn, expected);
    }
}

}  // namespace
