#pragma once
// The control's drawing surface: a list of drawing calls (lines and boxes in twips) that the
// control keeps; a clear empties it and painting replays it (persistent drawing). Tests read
// the list instead of the pixels.
#include <QColor>
#include <vector>

class QPainter;
class QPoint;
class QPointF;

struct DrawCall {
    enum class Shape { Line, Box, FilledBox };
    Shape shape;
    float x1, y1, x2, y2;  // twips
    QColor color;
    int lineWidth = 1;     // pixels
    bool operator==(const DrawCall&) const = default;
};

class Surface {
public:
    void clear() { calls_.clear(); }
    void line(float x1, float y1, float x2, float y2, QColor color, int lineWidth = 1);
    void box(float x1, float y1, float x2, float y2, QColor color, int lineWidth = 1);
    void filledBox(float x1, float y1, float x2, float y2, QColor color);
    const std::vector<DrawCall>& calls() const { return calls_; }

    // Replays the list in pixels (twips / 15).
    void paint(QPainter& painter) const;

private:
    std::vector<DrawCall> calls_;
};

// Draws the line from a to b with the painter's pen, exactly as QPainter::drawLine would. A
// line along a row or a column of whole pixels, with a solid one-pixel pen and no scaling, is
// filled as the rectangle of the pixels it covers: the same pixels, without the line
// stroker's cost per pixel, which the first paint of a page of keys and frames pays often.
void drawPixelLine(QPainter& painter, const QPoint& a, const QPoint& b);
void drawPixelLine(QPainter& painter, const QPointF& a, const QPointF& b);

// An &H00BBGGRR colour value as a QColor, and back.
QColor colorFromBgr(long long bgr);
long long bgrFromColor(const QColor& color);
