#pragma once

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>

// Moves a dragged item by the pointer's step since lastScenePos. While the left button is held
// the toolkit already moves a movable item with the pointer, from where the drag began;
// stepping it here as well would count the first movement twice and leave the item behind
// the pointer, so then only the position is recorded.
inline void followDrag(QGraphicsItem *item, const QGraphicsSceneMouseEvent *event, QPointF &lastScenePos)
{
    const bool toolkitMovesItem = (event->buttons() & Qt::LeftButton)
        && item->flags().testFlag(QGraphicsItem::ItemIsMovable);
    if (!toolkitMovesItem)
        item->setPos(item->pos() + (event->scenePos() - lastScenePos));
    lastScenePos = event->scenePos();
}
