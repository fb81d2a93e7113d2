/*
 * Steps back from the scene rectangle's centre by integer halves: width 5 in 0 to 100 starts at
 * 48.
 */
#include "board/items/imageplacement.h"

QPointF centredPlacement(const QRectF &sceneRect, const QSize &pictureSize)
{
    return QPointF(sceneRect.left() + sceneRect.width() * 0.5 - pictureSize.width() / 2,
                   sceneRect.top() + sceneRect.height() * 0.5 - pictureSize.height() / 2);
}
