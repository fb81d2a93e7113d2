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

    void setColor(const QColor &color);
    void setWidth(int width);
    void updatePath(const QPainterPath &path);
    QColor getColor() const;
    // A pen's pressure along the stroke: one width per path element, each the width of the
    // stroke at that point. Left empty for a stroke drawn at the pen's one width (a mouse's).
    // Set before the path that they go with; a list that does not match the path is not drawn.
    void setPointWidths(const QList<qreal> &widths);
    const QList<qreal> &pointWidths() const { return widths; }
    // Whether the stroke is drawn with its point widths rather than its pen's width.
    bool hasPressure() const { return !widths.isEmpty() && widths.size() == strokePath.elementCount(); }
    // The stroke's path. While the pen draws it, the toolkit's own copy (QGraphicsPathItem::path())
    // is left behind, so that a new segment does not repaint the whole stroke: read it here.
    QPainterPath path() const { return strokePath; }

    // Between these two, a path that only adds segments repaints just those segments, and the
    // bounds keep some room beyond the points (a superset of the painted pixels). At the end the
    // toolkit's copy of the path and the bounds catch up, so that outside a pen gesture the
    // stroke is exactly what one given the whole path at once would be. Meanwhile a path that
    // keeps the last point of the one before is taken to continue it, as a pen's does; one that
    // changed earlier points is indexed and drawn anew at the end.
    void startDrawing();
    void finishDrawing();

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Changes no painter state but the pen and brush: the scene paints runs of strokes under one
    // saved state (BoardScene::drawItems()).
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Draws on all cores the tiles that painting these items one after another through painter
    // would draw on this thread, so that their paint() only copies pixels. Items other than
    // strokes, and strokes that are not painted through tiles, are passed over.
    static void prepareTiles(QPainter *painter, const QList<QGraphicsItem *> &items);

signals:
    void itemModified();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // Only the stroke itself hands its path to the toolkit, which must not fall behind it unnoticed.
    using QGraphicsPathItem::setPath;

    // How far a painted pixel may lie from the path's points; negative when only the
    // toolkit's own outline can tell (pens with sharp joins or no width).
    qreal paintReach() const;
    // Whether paint() draws the stroke by its runs of segments, given its reach.
    bool paintsByRuns(qreal reach) const;
    // Takes in a path that only adds segments to the current one without telling the toolkit,
    // which would repaint the whole stroke; false when the path has to be set the usual way.
    bool growInPlace(const QPainterPath &path, int oldCount, bool canIndex);

    // Each segment at the mean of its two ends' widths, with round caps, so that they meet smoothly.
    void paintWithPressure(QPainter *painter, const QRectF &area) const;

    QPen currentPen;
    QList<qreal> widths;
    qreal widestPoint = 0;
    StrokeIndex index;
    StrokeRaster raster;
    bool indexed = false;
    QRectF pointBounds;
    QPainterPath strokePath;
    bool drawing = false;
    // Set while the toolkit's copy of the path is older than strokePath; only while drawing.
    bool toolkitPathBehind = false;
    // Set while pointBounds reach beyond the points, as they may while drawing.
    bool boundsHaveRoom = false;
    // Set once a segment has been added in place since drawing started.
    bool grewInPlace = false;
    // Set once a path has been taken as continuing the one before without comparing the whole
    // stroke; finishDrawing() compares it.
    bool continuationUnchecked = false;
};
