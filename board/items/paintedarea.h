#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

class QPainter;
class QTransform;

// The device pixels that painting may still change: the view's repainted area within the
// painter's clip; none when neither limits it (painting into an image, for instance).
std::optional<QRect> paintedPixels(const QPainter *painter);

// The part of rect (the painter's logical coordinates) worth painting: what lies over the painted
// pixels, with two pixels to spare so that nothing painted inside them changes. Under a moved note
// only a sliver of the notes beneath is repainted.
QRectF visiblePart(const QPainter *painter, const QRectF &rect);
// The same for a painter that will map rect to the device with toDevice and paint pixels.
QRectF visiblePart(const QTransform &toDevice, const std::optional<QRect> &pixels, const QRectF &rect);
