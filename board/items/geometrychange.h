#pragma once

#include <QGraphicsItem>

// The changes after which every board item announces itemModified.
inline bool isGeometryChange(QGraphicsItem::GraphicsItemChange change)
{
    return change == QGraphicsItem::ItemPositionHasChanged
        || change == QGraphicsItem::ItemTransformHasChanged
        || change == QGraphicsItem::ItemRotationHasChanged
        || change == QGraphicsItem::ItemScaleHasChanged;
}
