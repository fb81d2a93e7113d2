#pragma once

#include "board/items/picturememory.h"

#include <QGraphicsScene>

#include <functional>

// The board's scene. It paints like any scene, except that it leaves out what lies wholly behind
// notes and pictures: on a full board a moved note would otherwise repaint every note beneath it.
// It also answers for the board's pictures: what they may still take.
class BoardScene : public QGraphicsScene, public PictureRoom
{
    Q_OBJECT

public:
    using QGraphicsScene::QGraphicsScene;

    // What the board's pictures take now, with those the history keeps.
    void setKeptPictureBytes(std::function<qint64()> counter) { keptPictureBytes = std::move(counter); }
    // The most the board's pictures may take together.
    void setPictureBound(qint64 bytes) { pictureBound = bytes; }

    qint64 pictureRoom() const override;
    void pictureRefused() override { emit pictureTurnedAway(); }

signals:
    void pictureTurnedAway();

protected:
    // Called by a view with indirect painting, with the exposed items bottom-most first.
    void drawItems(QPainter *painter, int numItems, QGraphicsItem *items[],
                   const QStyleOptionGraphicsItem options[], QWidget *widget) override;

private:
    std::function<qint64()> keptPictureBytes;
    qint64 pictureBound = maxBoardPictureBytes;
};

// The part of the item, in its own coordinates, that it paints fully opaque; empty when unknown.
// The item kinds' paint() must keep the promise made here for them.
QRectF opaqueRect(const QGraphicsItem *item);
