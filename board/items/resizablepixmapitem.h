#pragma once

#include "board/items/pngpicture.h"

#include <QGraphicsPixmapItem>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

// A picture that is moved by dragging and resized, always from its source picture, with eight handles.
class ResizablePixmapItem : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT

public:
    // The numeric order is the order in which handles are tested and painted.
    enum Handle : qint32 {
        None = 0,
        TopLeft = 1,
        Top = 2,
        TopRight = 3,
        Right = 4,
        BottomRight = 5,
        Bottom = 6,
        BottomLeft = 7,
        Left = 8
    };

    explicit ResizablePixmapItem(const QPixmap &pixmap);
    // A picture whose stored form may already be known, as a board file or the history hold it.
    explicit ResizablePixmapItem(const PngPicture &picture);

    // The displayed picture with its stored form, which copies share.
    PngPicture picture() const;
    // Whether the item stands for a picture kept without its pixels: it shows a placeholder of
    // the stored size and cannot be resized.
    bool isUnshown() const;
    // Starts working out the displayed picture's stored form off the GUI thread, at the end of
    // the gesture that brought the picture in.
    void encodeInBackground() const;

    QRectF handleRect(Handle handle) const;
    Handle handleAt(const QPointF &pos) const;
    void resizeTo(const QPointF &scenePos);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;

signals:
    void itemModified();

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    QRectF pictureRect() const;
    void paintPlaceholder(QPainter *painter) const;

    Handle activeHandle = None;
    QPointF pressScenePos;
    QRectF startRect;
    QPixmap sourcePixmap;
    // The most pixels a picture of this resize may have, and whether the board's room, rather
    // than the largest picture there may be, set it; whether a step was held back by the room.
    qint64 resizeMaxPixels = 0;
    bool roomLimitsResize = false;
    bool resizeHeldBack = false;
    // The displayed picture and its stored form; replaced when code sets the pixmap directly.
    mutable PngPicture shown;
};

// The size a handle drag asks for, before the source picture's aspect ratio is fitted into it.
QSize requestedResize(ResizablePixmapItem::Handle handle, const QSizeF &startSize, const QPointF &delta);

// The size a resize shows: the source's aspect fitted into the requested size, made smaller
// still to have no more than maxPixels; empty when not a single pixel may be had.
QSize boundedResize(const QSize &source, const QSize &requested, qint64 maxPixels);

// The pointer shape shown over a handle.
Qt::CursorShape handleCursorShape(ResizablePixmapItem::Handle handle);
