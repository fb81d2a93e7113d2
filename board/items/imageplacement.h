#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>

// Top-left position that centres a picture, shown one pixel per unit, in the scene rectangle.
// The picture's halves are whole numbers, so odd sizes lean half a unit to the top-left.
QPointF centredPlacement(const QRectF &sceneRect, const QSize &pictureSize);
