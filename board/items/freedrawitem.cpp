#include "board/items/freedrawitem.h"

#include "board/items/geometrychange.h"

FreeDrawItem::FreeDrawItem(QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPathItem(parent)
    , currentPen(QBrush(Qt::black, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    setPen(currentPen);
    setZValue(1.0);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setFlags(ItemSendsGeometryChanges);
}

void FreeDrawItem::setColor(const QColor &color)
{
    currentPen.setColor(color);
    setPen(currentPen);
    emit itemModified();
}

void FreeDrawItem::setWidth(int width)
{
    currentPen.setWidth(width);
    setPen(currentPen);
    emit itemModified();
}

void FreeDrawItem::updatePath(const QPainterPath &path)
{
    setPath(path);
    update();
    emit itemModified();
}

QColor FreeDrawItem::getColor() const
{
    return currentPen.color();
}

QVariant FreeDrawItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (isGeometryChange(change))
        emit itemModified();
    return QGraphicsPathItem::itemChange(change, value);
}
