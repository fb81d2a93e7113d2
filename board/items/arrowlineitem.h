#pragma once

#include <QGraphicsLineItem>
#include <QObject>
#include <QPen>
#include <QPolygonF>

// Side length of the arrowhead for a pen of the given whole-unit width.
int arrowHeadSize(int penWidth);

// Tip, first side point, second side point; empty when the line is too short for a head.
QPolygonF arrowHead(const QLineF &line, int penWidth);

// A straight line with a filled head at its end point; colour and width come from its menu.
class ArrowLineItem : public QObject, public QGraphicsLineItem
{
    Q_OBJECT

public:
    ArrowLineItem(const QPointF &start, const QPointF &end, QGraphicsItem *parent = nullptr);

    void setColor(const QColor &color);
    void setWidth(int width);

    QRectF boundingRect() const override;

signals:
    void itemModified();

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QPen currentPen;
    bool dragging = false;
    QPointF lastScenePos;
};
