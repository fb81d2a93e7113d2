/*
 * Maps the device pixels a repaint may touch back into logical coordinates and trims a rectangle
 * to them, returning it whole where no limit or no simple mapping exists.
 */
#include "board/items/paintedarea.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>

std::optional<QRect> paintedPixels(const QPainter *painter)
{
    std::optional<QRect> pixels;
    // A view repaints through the paint engine's system clip, which the painter's own clip omits.
    if (const QPaintEngine *engine = painter->paintEngine(); engine && !engine->systemClip().isEmpty())
        pixels = engine->systemClip().boundingRect();
    if (painter->hasClipping()) {
        // The painter keeps its clip in logical coordinates.
        const QRect clip = painter->deviceTransform().mapRect(painter->clipBoundingRect()).toAlignedRect();
        // An empty overlap still counts as a value: it means nothing to paint, whereas no value
        // means no limit.
        pixels = pixels ? pixels->intersected(clip) : clip;
    }
    return pixels;
}

QRectF visiblePart(const QPainter *painter, const QRectF &rect)
{
    return visiblePart(painter->deviceTransform(), paintedPixels(painter), rect);
}

QRectF visiblePart(const QTransform &toDevice, const std::optional<QRect> &pixels, const QRectF &rect)
{
    if (toDevice.type() > QTransform::TxScale)
        return rect;
    if (!pixels)
        return rect;
    // Tested before the widening below, which would turn an empty 0 by 0 area into 4 by 4 pixels.
    if (pixels->isEmpty())
        return {};
    bool invertible = false;
    const QTransform toLogical = toDevice.inverted(&invertible);
    if (!invertible)
        return rect;
    // At scale 2, pixels from x 100, 100 wide, widen to 98 and 104, giving logical x 49 to 101.
    return rect.intersected(toLogical.mapRect(QRectF(pixels->adjusted(-2, -2, 2, 2))));
}
