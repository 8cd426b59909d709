#pragma once
// The one-pixel edges that give the kit's and the panel's widgets their raised or sunken
// look: top and left in one colour, bottom and right in the other. `r` is the rectangle
// through the edge pixels (for a whole widget, rect().adjusted(0, 0, -1, -1)).
class QColor;
class QPainter;
class QRect;

void drawEdges(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
