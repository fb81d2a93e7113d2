#pragma once

#include <QObject>
#include <QSet>

class QGraphicsScene;
class StrokeRaster;

// How many bytes of tiles the strokes of one scene may keep together. Past the limit, the
// strokes painted least recently drop their tiles, down to three quarters of it, and are drawn
// from their paths again when next shown: a full board of long strokes would otherwise keep
// hundreds of megabytes of mostly empty tiles.
//
// Tiles are made while painting, so the budget is charged from paint(); only the rasters change,
// never the items' geometry or anything a snapshot or the file reads.
class StrokeTileBudget : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultLimit = 64 * 1024 * 1024;

    explicit StrokeTileBudget(qint64 limit = defaultLimit, QObject *parent = nullptr);
    ~StrokeTileBudget() override;

    // The budget shared by the strokes of scene, made as a child of the scene when first needed,
    // so it outlives the scene's items.
    static StrokeTileBudget *of(QGraphicsScene *scene);

    qint64 limit() const { return limitBytes; }
    qint64 heldBytes() const { return held; }

private:
    friend class StrokeRaster;

    void join(StrokeRaster *raster);
    void leave(StrokeRaster *raster);
    void charge(qint64 change) { held += change; }
    // A stamp later than every one handed out before, for the raster painted now.
    quint64 nextUse() { return ++uses; }
    // Drops the tiles of the rasters painted least recently, never those of current.
    void keepWithinLimit(const StrokeRaster *current);

    const qint64 limitBytes;
    qint64 held = 0;
    quint64 uses = 0;
    QSet<StrokeRaster *> rasters;
};
