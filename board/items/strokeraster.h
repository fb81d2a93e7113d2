#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <QVarLengthArray>

#include <functional>

class QPainterPath;
class StrokeIndex;
class StrokeTileBudget;

// A stroke's pixels kept in tiles aligned to the device's pixel grid. A stroke that grows only
// adds its new segments to the tiles they cross, and a repaint of a stroke that did not change
// copies pixels instead of stroking the path again.
class StrokeRaster
{
public:
    StrokeRaster();
    ~StrokeRaster();
    StrokeRaster(const StrokeRaster &) = delete;
    StrokeRaster &operator=(const StrokeRaster &) = delete;

    // Whether the painter draws item units as whole device pixels (no scaling or rotation) of
    // a raster device, the only case that the tiles serve.
    static bool suits(const QPainter *painter);

    // The path's first elements up to firstChanged are the ones already in the tiles.
    void pathChanged(int firstChanged);
    void clear();

    // Paints the tiles that meet area (item coordinates), bringing them up to date first; the
    // tiles count against tileBudget, which may drop other rasters' tiles to make room.
    void paint(QPainter *painter, const QPainterPath &path, const StrokeIndex &index, const QPen &pen,
               const QRectF &bounds, const QRectF &area, qreal margin, StrokeTileBudget *tileBudget);

    // The tiles that paint() would show with this device transform and these hints, made ready
    // but not drawn: their renders are appended to fullRenders, and must all have run, through
    // renderPrepared(), before the stroke is painted or changed. Renders of many strokes run
    // together make a board seen for the first time take all cores rather than one.
    void prepare(const QTransform &device, QPainter::RenderHints hints, const QPainterPath &path,
                 const StrokeIndex &index, const QPen &pen, const QRectF &bounds, const QRectF &area, qreal margin,
                 StrokeTileBudget *tileBudget, QList<std::function<void()>> &fullRenders);
    static void renderPrepared(const QList<std::function<void()>> &fullRenders);

    qint64 heldBytes() const { return bytes; }

private:
    friend class StrokeTileBudget;

    struct Tile
    {
        QRect area;        // in raster coordinates: item coordinates plus offset
        QImage image;
        int elementsDone = 0;
    };

    // The tiles that meet area, made and brought up to date but for the full renders, which are
    // appended to fullRenders.
    QVarLengthArray<Tile *, 16> shownTiles(const QTransform &device, QPainter::RenderHints hints,
                                           const QPainterPath &path, const StrokeIndex &index, const QPen &pen,
                                           const QRectF &bounds, const QRectF &area, qreal margin,
                                           StrokeTileBudget *tileBudget, QList<std::function<void()>> &fullRenders);
    void render(Tile &tile, const QPainterPath &path, const StrokeIndex &index, int fromElement,
                qreal margin) const;
    // Changes bytes, and what the budget is charged for them, as the tiles change; kept up as
    // they change because walking every tile at each paint would cost a full board per repaint.
    void account(qint64 change);
    void moveTo(StrokeTileBudget *next);

    QHash<QPoint, Tile> tiles;
    QPointF offset;        // fraction of a pixel between item and device coordinates
    QPen tilePen;
    QPainter::RenderHints tileHints;
    StrokeTileBudget *budget = nullptr;
    qint64 bytes = 0;
    quint64 lastPainted = 0;
};
