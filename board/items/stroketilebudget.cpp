/*
 * Sums the tile bytes of the rasters that have joined and evicts when a paint leaves the sum too
 * high. A raster brings its bytes in join(), reports changes through charge() and takes the rest
 * out in leave(), so held stays their exact sum.
 */
#include "board/items/stroketilebudget.h"

#include "board/items/strokeraster.h"

#include <QGraphicsScene>

#include <algorithm>

StrokeTileBudget::StrokeTileBudget(qint64 limit, QObject *parent)
    : QObject(parent)
    , limitBytes(limit)
{
}

StrokeTileBudget::~StrokeTileBudget()
{
    // Rasters that outlive their budget go on without one; they join the next one they paint with.
    for (StrokeRaster *raster : std::as_const(rasters))
        raster->budget = nullptr;
}

StrokeTileBudget *StrokeTileBudget::of(QGraphicsScene *scene)
{
    if (!scene)
        return nullptr;
    auto *budget = scene->findChild<StrokeTileBudget *>(QString(), Qt::FindDirectChildrenOnly);
    return budget ? budget : new StrokeTileBudget(defaultLimit, scene);
}

void StrokeTileBudget::join(StrokeRaster *raster)
{
    rasters.insert(raster);
    held += raster->bytes;
}

void StrokeTileBudget::leave(StrokeRaster *raster)
{
    rasters.remove(raster);
    held -= raster->bytes;
}

void StrokeTileBudget::keepWithinLimit(const StrokeRaster *current)
{
    if (held <= limitBytes)
        return;
    QList<StrokeRaster *> idle;
    for (StrokeRaster *raster : std::as_const(rasters)) {
        if (raster != current && raster->bytes > 0)
            idle.append(raster);
    }
    std::sort(idle.begin(), idle.end(),
              [](const StrokeRaster *a, const StrokeRaster *b) { return a->lastPainted < b->lastPainted; });
    for (StrokeRaster *raster : std::as_const(idle)) {
        // Eviction begins above the limit but aims for three quarters, 48 MiB of the default 64,
        // which leaves room for new tiles before the next sort.
        if (held <= limitBytes * 3 / 4)
            break;
        // clear() lowers held through charge().
        raster->clear();
    }
}
