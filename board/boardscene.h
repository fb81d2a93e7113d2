#pragma once

#include <QGraphicsScene>

// The board's scene. It paints like any scene, except that it leaves out what lies wholly behind
// notes and pictures: on a full board a moved note would otherwise repaint every note beneath it.
class BoardScene : public QGraphicsScene
{
    Q_OBJECT

public:
    using QGraphicsScene::QGraphicsScene;

protected:
    // Called by a view with indirect painting, with the exposed items bottom-most first.
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[], QWidget *widget) override;
};

// The part of the item, in its own coordinates, that it paints fully opaque; empty when unknown.
// The item kinds' paint() must keep the promise made here for them.
QRectF opaqueRect(const QGraphicsItem *item);
