#include "board/items/strokeraster.h"

#include "board/items/strokeindex.h"
#include "board/items/stroketilebudget.h"
#include "board/items/threadhandover.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSemaphore>
#include <QThreadPool>
#include <QVarLengthArray>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

namespace {

constexpr int tileSize = 256;
// Tiles hold a little more than the stroke covers, so that a stroke being drawn does not
// outgrow (and redraw) its tiles at every segment.
constexpr int tileStep = 64;

int roundDown(int v) { return int(std::floor(double(v) / tileStep)) * tileStep; }
int roundUp(int v) { return int(std::ceil(double(v) / tileStep)) * tileStep; }

using ThreadHandOver::handOver;
using ThreadHandOver::takeOver;

// Tiles are separate images, so strokes seen for the first time are drawn on all cores at once.
// The renders are taken in turn by whichever thread is free, this one included.
void renderAll(const QList<std::function<void()>> &jobs)
{
    if (jobs.size() < 2) {
        for (const auto &job : jobs)
            job();
        return;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = int(qMin<qsizetype>(jobs.size() - 1, qMax(1, pool->maxThreadCount())));
    // What the helpers share lives on the heap, the job list included, and is handed over whole.
    struct Shared
    {
        QList<std::function<void()>> jobs;
        std::atomic<qsizetype> next{0};
        QSemaphore done;
        void run()
        {
            for (qsizetype i = next++; i < jobs.size(); i = next++)
                jobs.at(i)();
        }
    };
    const auto shared = std::make_shared<Shared>();
    shared->jobs = jobs;
    handOver(shared.get());
    for (int i = 0; i < helpers; ++i) {
        // One pointer: the pool's copy of this function holds it itself, written by the pool alone.
        auto *keeper = new std::shared_ptr<Shared>(shared);
        handOver(keeper);
        pool->start([keeper] {
            takeOver(keeper);
            const std::shared_ptr<Shared> work = std::move(*keeper);
            delete keeper;
            takeOver(work.get());
            work->run();
            handOver(work.get());
            work->done.release();
        });
    }
    shared->run();
    shared->done.acquire(helpers);
    takeOver(shared.get());
}

} // namespace

StrokeRaster::StrokeRaster() = default;

StrokeRaster::~StrokeRaster()
{
    moveTo(nullptr);
}

void StrokeRaster::account(qint64 change)
{
    if (budget)
        budget->charge(change);
    bytes += change;
}

void StrokeRaster::moveTo(StrokeTileBudget *next)
{
    if (budget == next)
        return;
    if (budget)
        budget->leave(this);
    budget = next;
    if (budget)
        budget->join(this);
}

bool StrokeRaster::suits(const QPainter *painter)
{
    // Tiles are pictures: a PDF or a printer must get the stroke itself.
    return painter->deviceTransform().type() <= QTransform::TxTranslate && painter->paintEngine()
        && painter->paintEngine()->type() == QPaintEngine::Raster;
}

void StrokeRaster::clear()
{
    tiles.clear();
    account(-bytes);
}

void StrokeRaster::pathChanged(int firstChanged)
{
    for (auto it = tiles.begin(); it != tiles.end();) {
        // A tile holding segments that are no longer in the path starts afresh.
        if (it->elementsDone > firstChanged) {
            account(-it->image.sizeInBytes());
            it = tiles.erase(it);
        } else {
            ++it;
        }
    }
}

void StrokeRaster::render(Tile &tile, const QPainterPath &path, const StrokeIndex &index, int fromElement,
                          qreal margin) const
{
    QPainter painter(&tile.image);
    painter.setRenderHints(tileHints);
    painter.translate(offset.x() - tile.area.x(), offset.y() - tile.area.y());
    painter.setPen(tilePen);
    painter.setBrush(Qt::NoBrush);
    const QRectF itemArea = QRectF(tile.area).translated(-offset);
    if (fromElement <= 0) {
        index.paint(&painter, path, itemArea, margin);
        return;
    }
    // Only the new segments, from the last point already drawn.
    QPolygonF tail;
    for (int i = fromElement - 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element &e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement && !tail.isEmpty()) {
            if (tail.size() > 1)
                painter.drawPolyline(tail);
            tail.clear();
        }
        tail.append(QPointF(e.x, e.y));
    }
    if (tail.size() > 1 && tail.boundingRect().adjusted(-margin, -margin, margin, margin).intersects(itemArea))
        painter.drawPolyline(tail);
}

QVarLengthArray<StrokeRaster::Tile *, 16> StrokeRaster::shownTiles(const QTransform &device, QPainter::RenderHints hints,
                                                                    const QPainterPath &path, const StrokeIndex &index,
                                                                    const QPen &pen, const QRectF &bounds,
                                                                    const QRectF &area, qreal margin,
                                                                    StrokeTileBudget *tileBudget,
                                                                    QList<std::function<void()>> &fullRenders)
{
    // A stroke moved to another scene takes its tiles to that scene's budget.
    moveTo(tileBudget);
    const QPointF fraction(device.dx() - std::floor(device.dx()), device.dy() - std::floor(device.dy()));
    if (fraction != offset || pen != tilePen || hints != tileHints) {
        clear();
        offset = fraction;
        tilePen = pen;
        tileHints = hints;
    }

    QVarLengthArray<QPoint, 16> keys;
    QVarLengthArray<Tile *, 16> shown;
    const QRect covered = bounds.translated(offset).toAlignedRect();
    const QRect wanted(QPoint(roundDown(covered.left()), roundDown(covered.top())),
                       QPoint(roundUp(covered.right() + 1) - 1, roundUp(covered.bottom() + 1) - 1));
    const QRect exposed = (area.isNull() ? bounds : area.intersected(bounds)).translated(offset).toAlignedRect()
                              .intersected(covered);
    if (exposed.isEmpty())
        return shown;
    const int count = path.elementCount();
    const int firstColumn = int(std::floor(double(exposed.left()) / tileSize));
    const int lastColumn = int(std::floor(double(exposed.right()) / tileSize));
    const int firstRow = int(std::floor(double(exposed.top()) / tileSize));
    const int lastRow = int(std::floor(double(exposed.bottom()) / tileSize));
    const qsizetype tilesBefore = tiles.size();
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const QRect tileRect(column * tileSize, row * tileSize, tileSize, tileSize);
            Tile &tile = tiles[QPoint(column, row)];
            if (!tile.area.contains(tileRect.intersected(covered))) {
                // New, or the stroke has grown into more of this tile: drawn again in full. A tile
                // that had to grow once is probably being drawn into, so it gets room to spare.
                tile.area = tileRect.intersected(tile.area.isNull() ? covered : wanted);
                const qint64 before = tile.image.sizeInBytes();
                tile.image = QImage(tile.area.size(), QImage::Format_ARGB32_Premultiplied);
                account(tile.image.sizeInBytes() - before);
                tile.image.fill(Qt::transparent);
                tile.elementsDone = -1;
            }
            keys.append(QPoint(column, row));
            shown.append(&tile);
        }
    }
    // A tile added to the table may have moved the others; once all are in, pointers stay valid.
    if (tiles.size() != tilesBefore) {
        for (qsizetype i = 0; i < keys.size(); ++i)
            shown[i] = &tiles[keys[i]];
    }
    for (Tile *tile : std::as_const(shown)) {
        if (tile->elementsDone < 0) {
            fullRenders.append([this, tile, &path, &index, margin] { render(*tile, path, index, 0, margin); });
            // Whoever runs the renders waits for them before the tile is read again.
            tile->elementsDone = count;
        }
    }
    return shown;
}

void StrokeRaster::prepare(const QTransform &device, QPainter::RenderHints hints, const QPainterPath &path,
                           const StrokeIndex &index, const QPen &pen, const QRectF &bounds, const QRectF &area,
                           qreal margin, StrokeTileBudget *tileBudget, QList<std::function<void()>> &fullRenders)
{
    shownTiles(device, hints, path, index, pen, bounds, area, margin, tileBudget, fullRenders);
}

void StrokeRaster::renderPrepared(const QList<std::function<void()>> &fullRenders)
{
    renderAll(fullRenders);
}

void StrokeRaster::paint(QPainter *painter, const QPainterPath &path, const StrokeIndex &index, const QPen &pen,
                         const QRectF &bounds, const QRectF &area, qreal margin, StrokeTileBudget *tileBudget)
{
    QList<std::function<void()>> fullRenders;
    const QVarLengthArray<Tile *, 16> shown = shownTiles(painter->deviceTransform(), painter->renderHints(), path,
                                                         index, pen, bounds, area, margin, tileBudget, fullRenders);
    if (shown.isEmpty())
        return;
    renderAll(fullRenders);
    const int count = path.elementCount();
    for (Tile *tile : std::as_const(shown)) {
        if (tile->elementsDone >= 0 && tile->elementsDone < count)
            render(*tile, path, index, tile->elementsDone, margin);
        tile->elementsDone = count;
        painter->drawImage(QPointF(tile->area.topLeft()) - offset, tile->image);
    }
    if (budget) {
        lastPainted = budget->nextUse();
        budget->keepWithinLimit(this);
    }
}
