#include "board/items/freedrawitem.h"
#include "board/items/strokeindex.h"
#include "board/items/strokeraster.h"
#include "board/items/stroketilebudget.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtTest>

#include <memory>

namespace {

// A stroke's raster with its path and index, painted the way the stroke paints it.
struct Stroke
{
    explicit Stroke(const QPainterPath &path) : path(path) { index.update(path); }

    QImage paint(StrokeTileBudget *budget)
    {
        QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        const QPen pen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QRectF bounds = path.controlPointRect().adjusted(-1, -1, 1, 1);
        raster.paint(&painter, path, index, pen, bounds, QRectF(), 1, budget);
        return image;
    }

    QPainterPath path;
    StrokeIndex index;
    StrokeRaster raster;
};

QPainterPath diagonal(QPointF from, qreal length)
{
    QPainterPath path(from);
    for (int i = 1; i <= 20; ++i)
        path.lineTo(from + QPointF(i * length / 20, i * length / 20 + (i % 2) * 3));
    return path;
}

} // namespace

// The budget that the strokes of a scene share for their tiles: what it counts, which strokes
// give their tiles back past the limit, and that a stroke looks the same after giving them back.
class tst_StrokeTileBudget : public QObject
{
    Q_OBJECT

private slots:
    void countsTheTilesItsStrokesHold();
    void leastRecentlyPaintedGoFirst();
    void paintingStrokeKeepsItsTiles();
    void strokeTakesItsTilesAlong();
    void strokeOutlivesItsBudget();
    void growingStrokeIsChargedOnce();
    void oneBudgetPerScene();
};

void tst_StrokeTileBudget::countsTheTilesItsStrokesHold()
{
    StrokeTileBudget budget;
    QCOMPARE(budget.limit(), StrokeTileBudget::defaultLimit);
    auto small = std::make_unique<Stroke>(diagonal(QPointF(10, 10), 40));
    // Crosses tile borders, so it is drawn on more than one thread.
    auto large = std::make_unique<Stroke>(diagonal(QPointF(20, 20), 550));
    small->paint(&budget);
    large->paint(&budget);
    QVERIFY(small->raster.heldBytes() > 0);
    QVERIFY(large->raster.heldBytes() > small->raster.heldBytes());
    QCOMPARE(budget.heldBytes(), small->raster.heldBytes() + large->raster.heldBytes());

    small->raster.clear();
    QCOMPARE(budget.heldBytes(), large->raster.heldBytes());
    large.reset();
    QCOMPARE(budget.heldBytes(), 0);
}

void tst_StrokeTileBudget::leastRecentlyPaintedGoFirst()
{
    // Four strokes of the same size; room for three and a half of them.
    std::vector<std::unique_ptr<Stroke>> strokes;
    for (int i = 0; i < 4; ++i)
        strokes.push_back(std::make_unique<Stroke>(diagonal(QPointF(10 + i * 100, 10), 60)));
    qint64 each = 0;
    {
        StrokeTileBudget probe;
        Stroke copy(strokes[0]->path);
        copy.paint(&probe);
        each = probe.heldBytes();
    }
    QVERIFY(each > 0);
    StrokeTileBudget budget(each * 7 / 2);
    const QImage first = strokes[1]->paint(&budget);
    strokes[0]->paint(&budget);
    strokes[2]->paint(&budget);
    strokes[0]->paint(&budget); // now 1 is the least recently painted, then 2
    QCOMPARE(budget.heldBytes(), 3 * each);

    strokes[3]->paint(&budget);
    // Over the limit: down to three quarters of it, least recently painted first.
    QCOMPARE(strokes[1]->raster.heldBytes(), 0);
    QCOMPARE(strokes[2]->raster.heldBytes(), 0);
    QCOMPARE(strokes[0]->raster.heldBytes(), each);
    QCOMPARE(strokes[3]->raster.heldBytes(), each);
    QCOMPARE(budget.heldBytes(), 2 * each);
    QVERIFY(budget.heldBytes() <= budget.limit() * 3 / 4);

    // A stroke that gave its tiles back draws them again, the same.
    QCOMPARE(strokes[1]->paint(&budget), first);
    QCOMPARE(strokes[1]->raster.heldBytes(), each);
}

void tst_StrokeTileBudget::paintingStrokeKeepsItsTiles()
{
    Stroke other(diagonal(QPointF(10, 10), 40));
    Stroke large(diagonal(QPointF(20, 20), 550));
    // Less than any stroke holds.
    StrokeTileBudget budget(1);
    other.paint(&budget);
    large.paint(&budget);
    // The one being painted keeps its tiles even alone over the limit; the others make room.
    QCOMPARE(other.raster.heldBytes(), 0);
    QVERIFY(large.raster.heldBytes() > budget.limit());
    QCOMPARE(budget.heldBytes(), large.raster.heldBytes());
}

void tst_StrokeTileBudget::strokeTakesItsTilesAlong()
{
    StrokeTileBudget first;
    StrokeTileBudget second;
    Stroke stroke(diagonal(QPointF(10, 10), 100));
    stroke.paint(&first);
    const qint64 held = first.heldBytes();
    QVERIFY(held > 0);
    stroke.paint(&second);
    QCOMPARE(first.heldBytes(), 0);
    QCOMPARE(second.heldBytes(), held);
}

void tst_StrokeTileBudget::strokeOutlivesItsBudget()
{
    Stroke stroke(diagonal(QPointF(10, 10), 100));
    const QImage before = stroke.paint(nullptr);
    {
        StrokeTileBudget budget;
        QCOMPARE(stroke.paint(&budget), before);
    }
    // The budget is gone; the stroke neither reaches for it nor stops painting.
    stroke.raster.clear();
    QCOMPARE(stroke.paint(nullptr), before);
}

void tst_StrokeTileBudget::growingStrokeIsChargedOnce()
{
    // Grows inside one tile, outgrowing the tile's image several times.
    Stroke stroke(QPainterPath(QPointF(2, 2)));
    StrokeTileBudget budget;
    for (int i = 1; i <= 25; ++i) {
        const int done = stroke.path.elementCount();
        stroke.path.lineTo(QPointF(2 + i * 10, 2 + (i % 2) * 4 + i * 9));
        stroke.index.update(stroke.path);
        stroke.raster.pathChanged(done);
        stroke.paint(&budget);
    }
    // A replaced image is no longer charged: only one tile's worth is held.
    QVERIFY(stroke.raster.heldBytes() > 0);
    QVERIFY(stroke.raster.heldBytes() <= 256 * 256 * 4);
    QCOMPARE(budget.heldBytes(), stroke.raster.heldBytes());

    // Starting afresh from the first point drops every tile.
    stroke.raster.pathChanged(0);
    QCOMPARE(stroke.raster.heldBytes(), 0);
    QCOMPARE(budget.heldBytes(), 0);
}

void tst_StrokeTileBudget::oneBudgetPerScene()
{
    auto scene = std::make_unique<QGraphicsScene>(0, 0, 600, 600);
    QGraphicsScene other(0, 0, 600, 600);
    StrokeTileBudget *budget = StrokeTileBudget::of(scene.get());
    QVERIFY(budget);
    QCOMPARE(budget->parent(), scene.get());
    QCOMPARE(StrokeTileBudget::of(scene.get()), budget);
    QVERIFY(StrokeTileBudget::of(&other) != budget);
    QCOMPARE(StrokeTileBudget::of(nullptr), nullptr);

    // A stroke on the scene charges that scene's budget when painted, and returns it when it goes.
    auto *item = new FreeDrawItem;
    item->updatePath(diagonal(QPointF(10, 10), 300));
    scene->addItem(item);
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        scene->render(&painter, QRectF(0, 0, 600, 600), QRectF(0, 0, 600, 600));
    }
    QVERIFY(budget->heldBytes() > 0);
    delete item;
    QCOMPARE(budget->heldBytes(), 0);
    // Goes with its scene, after the scene's strokes.
    QPointer<StrokeTileBudget> watched(budget);
    auto *last = new FreeDrawItem;
    last->updatePath(diagonal(QPointF(10, 10), 300));
    scene->addItem(last);
    scene.reset();
    QVERIFY(watched.isNull());
}

QTEST_MAIN(tst_StrokeTileBudget)
#include "tst_stroketilebudget.moc"
