#pragma once

#include <QPoint>
#include <QPointF>
#include <QRectF>

class QGraphicsItem;

// The pixel a pointer position falls on: each coordinate to the nearest integer, halves away from zero.
QPoint nearestPixel(const QPointF &position);

// The rectangle spanned by two corners, whichever way the pointer went from the first.
QRectF spannedRect(const QPointF &corner, const QPointF &oppositeCorner);

// Notes, pictures, lines and strokes; the eraser leaves anything else (a note's text goes with its note).
bool isErasable(const QGraphicsItem *item);
