#pragma once

#include "board/items/strokeindex.h"
#include "board/items/strokeraster.h"

#include <QGraphicsPathItem>
#include <QObject>
#include <QPen>

// One freehand stroke. It takes no mouse buttons, so presses reach whatever lies below it.
class FreeDrawItem : public QObject, public QGraphicsPathItem
{
    Q_OBJECT

public:
    explicit FreeDrawItem(QGraphicsItem *parent = nullptr);
    ~FreeDrawItem() override;

    void setColor(const QColor &color);
    void setWidth(int width);
    void updatePath(const QPainterPath &path);
    QColor getColor() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void itemModified();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // How far a painted pixel may lie from the path's points; negative when only the
    // toolkit's own outline can tell (pens with sharp joins or no width).
    qreal paintReach() const;

    QPen currentPen;
    StrokeIndex index;
    StrokeRaster raster;
    bool indexed = false;
    QRectF pointBounds;
};
