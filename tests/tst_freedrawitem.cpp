#include "board/boardscene.h"
#include "board/io/boarddocument.h"
#include "board/items/freedrawitem.h"
#include "scenetesting.h"

#include <QScreen>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

using StrokeAction = std::function<void(FreeDrawItem &)>;
Q_DECLARE_METATYPE(StrokeAction)

namespace {

QPainterPath horizontalPath(qreal y)
{
    QPainterPath path(QPointF(10, y));
    path.lineTo(190, y);
    return path;
}

// A scribble that crosses itself and several stroke tiles, like a hand drawing quickly.
QPainterPath scribble(int points)
{
    QPainterPath path(QPointF(20, 150));
    for (int i = 1; i < points; ++i) {
        const qreal t = i * 0.07;
        path.lineTo(qRound(300 + 270 * std::sin(t * 1.3)), qRound(150 + 120 * std::sin(t * 2.1 + 0.5)));
    }
    return path;
}

// Pixels where a is white and b is not, or a is fully inked and b is not.
int inkMismatches(const QImage &expected, const QImage &actual)
{
    int count = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const int e = qGray(expected.pixel(x, y));
            const int a = qGray(actual.pixel(x, y));
            if ((e == 255 && a < 250) || (e < 30 && a > 80))
                ++count;
        }
    }
    return count;
}

// A view like the board's: antialiased, no frame, the scene at its top left corner.
struct BoardLikeView : QGraphicsView
{
    explicit BoardLikeView(QGraphicsScene *scene)
        : QGraphicsView(scene)
    {
        setRenderHint(QPainter::Antialiasing);
        setFrameShape(QFrame::NoFrame);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        resize(700, 400);
        show();
    }
    // What the window shows now, as it was painted piece by piece.
    QImage shown() const
    {
        const QPoint corner = viewport()->mapTo(this, QPoint());
        return screen()->grabWindow(winId(), corner.x(), corner.y(), 640, 320).toImage();
    }
};

} // namespace

class tst_FreeDrawItem : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void itemModifiedCount_data();
    void itemModifiedCount();
    void penChangesGoThroughOwnCopy();
    void paintsPathWithItsPen();
    void clickFallsThroughToItemBelow();
    void growingStrokePaintsItsPath();
    void changedPathLeavesNoOldPixels();
    void grownStrokeMatchesOneSetAtOnce();
    void viewShowsGrowingStroke();
    void drawnStrokeEndsAsItsLastPath_data();
    void drawnStrokeEndsAsItsLastPath();
    void firstPaintOfManyStrokesMatchesOneByOne_data();
    void firstPaintOfManyStrokesMatchesOneByOne();
};

void tst_FreeDrawItem::initialState()
{
    QGraphicsScene scene(0, 0, 200, 100);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);

    const QPen pen = stroke->pen();
    QCOMPARE(pen.color(), QColor(Qt::black));
    QCOMPARE(pen.brush().style(), Qt::SolidPattern);
    QCOMPARE(pen.widthF(), 2.0);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.capStyle(), Qt::RoundCap);
    QCOMPARE(pen.joinStyle(), Qt::RoundJoin);
    QVERIFY(stroke->path().isEmpty());
    QCOMPARE(stroke->zValue(), 1.0);
    QCOMPARE(stroke->acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!stroke->acceptHoverEvents());
    QCOMPARE(stroke->flags(), QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(!stroke->QObject::parent());

    const QImage image = renderScene(scene);
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    QCOMPARE(image, blank);
}

void tst_FreeDrawItem::itemModifiedCount_data()
{
    QTest::addColumn<StrokeAction>("action");
    QTest::addColumn<int>("expected");

    QTest::newRow("setColor") << StrokeAction([](FreeDrawItem &s) { s.setColor(Qt::red); }) << 1;
    QTest::newRow("setColor unchanged") << StrokeAction([](FreeDrawItem &s) { s.setColor(Qt::black); }) << 1;
    QTest::newRow("setWidth") << StrokeAction([](FreeDrawItem &s) { s.setWidth(7); }) << 1;
    QTest::newRow("setWidth unchanged") << StrokeAction([](FreeDrawItem &s) { s.setWidth(2); }) << 1;
    QTest::newRow("updatePath") << StrokeAction([](FreeDrawItem &s) { s.updatePath(horizontalPath(5)); }) << 1;
    QTest::newRow("updatePath empty") << StrokeAction([](FreeDrawItem &s) { s.updatePath({}); }) << 1;
    QTest::newRow("pen tool sequence") << StrokeAction([](FreeDrawItem &s) {
        s.setColor(Qt::black);
        s.setWidth(2);
        s.updatePath(horizontalPath(5));
        s.updatePath(horizontalPath(6));
    }) << 4;
    QTest::newRow("setPos") << StrokeAction([](FreeDrawItem &s) { s.setPos(30, 40); }) << 1;
    QTest::newRow("setRotation") << StrokeAction([](FreeDrawItem &s) { s.setRotation(15); }) << 1;
    QTest::newRow("setScale") << StrokeAction([](FreeDrawItem &s) { s.setScale(2); }) << 1;
    QTest::newRow("setTransform") << StrokeAction([](FreeDrawItem &s) { s.setTransform(QTransform::fromTranslate(3, 4)); }) << 1;
    QTest::newRow("setZValue") << StrokeAction([](FreeDrawItem &s) { s.setZValue(5); }) << 0;
    QTest::newRow("setPen directly") << StrokeAction([](FreeDrawItem &s) { s.setPen(QPen(Qt::green)); }) << 0;
    QTest::newRow("hide") << StrokeAction([](FreeDrawItem &s) { s.hide(); }) << 0;
}

void tst_FreeDrawItem::itemModifiedCount()
{
    QFETCH(StrokeAction, action);
    QFETCH(int, expected);

    QGraphicsScene scene;
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    QSignalSpy spy(stroke, &FreeDrawItem::itemModified);

    action(*stroke);
    QCOMPARE(spy.count(), expected);
}

void tst_FreeDrawItem::penChangesGoThroughOwnCopy()
{
    FreeDrawItem stroke;
    stroke.setColor(Qt::red);
    QCOMPARE(stroke.getColor(), QColor(Qt::red));
    QCOMPARE(stroke.pen().color(), QColor(Qt::red));
    QCOMPARE(stroke.pen().width(), 2);
    QCOMPARE(stroke.pen().capStyle(), Qt::RoundCap);
    QCOMPARE(stroke.pen().joinStyle(), Qt::RoundJoin);

    // A pen set from outside is not the item's copy: the next setter brings the copy back.
    stroke.setPen(QPen(Qt::green, 11));
    QCOMPARE(stroke.getColor(), QColor(Qt::red));
    stroke.setWidth(4);
    QCOMPARE(stroke.pen().color(), QColor(Qt::red));
    QCOMPARE(stroke.pen().width(), 4);
}

void tst_FreeDrawItem::paintsPathWithItsPen()
{
    QGraphicsScene scene(0, 0, 200, 100);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->setColor(Qt::red);
    stroke->setWidth(6);
    stroke->updatePath(horizontalPath(50));

    const QImage image = renderScene(scene);
    QCOMPARE(image.pixelColor(100, 50), QColor(Qt::red));
    QCOMPARE(image.pixelColor(100, 46), QColor(Qt::white));
    QCOMPARE(image.pixelColor(100, 54), QColor(Qt::white));
}

void tst_FreeDrawItem::clickFallsThroughToItemBelow()
{
    QGraphicsScene scene(0, 0, 300, 200);
    auto *below = scene.addRect(50, 50, 200, 100);
    below->setBrush(Qt::yellow);
    below->setFlags(QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsMovable);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->setWidth(10);
    stroke->updatePath(horizontalPath(100));

    const QPointF onStroke(150, 100);
    QCOMPARE(scene.items(onStroke).value(0), stroke);

    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QPoint windowPos = view.viewport()->mapTo(&view, view.mapFromScene(onStroke));
    QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, windowPos);

    QVERIFY(below->isSelected());
    QVERIFY(!stroke->isSelected());
    QCOMPARE(stroke->pos(), QPointF());
}

void tst_FreeDrawItem::growingStrokePaintsItsPath()
{
    const QPainterPath full = scribble(700);
    QGraphicsScene scene(0, 0, 640, 320);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->setWidth(3);
    // Grown a point at a time as the pen tool does, painted now and then on the way.
    stroke->startDrawing();
    QPainterPath drawn(full.elementAt(0));
    for (int i = 1; i < full.elementCount(); ++i) {
        drawn.lineTo(full.elementAt(i));
        stroke->updatePath(drawn);
        if (i % 37 == 0)
            renderScene(scene);
    }
    const QImage painted = renderScene(scene);

    QGraphicsScene plainScene(scene.sceneRect());
    plainScene.addPath(full, stroke->pen());
    const QImage expected = renderScene(plainScene);
    QCOMPARE(inkMismatches(expected, painted), 0);

    // Every painted pixel lies inside the bounds the scene knows.
    QRect inked;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qGray(painted.pixel(x, y)) < 255)
                inked |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(stroke->sceneBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(QRectF(inked)));

    stroke->setColor(Qt::red);
    QCOMPARE(renderScene(scene).pixelColor(full.elementAt(0).x + 5, full.elementAt(0).y), QColor(Qt::red));
}

void tst_FreeDrawItem::changedPathLeavesNoOldPixels()
{
    QGraphicsScene scene(0, 0, 640, 320);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->updatePath(scribble(700));
    renderScene(scene);

    // A different path of more points within the old one's area: nothing of the old one may stay.
    QPainterPath other(QPointF(100, 60));
    for (int i = 1; i < 800; ++i)
        other.lineTo(100 + (i % 2) * 3, 60 + i * 0.2);
    stroke->updatePath(other);
    QGraphicsScene plainScene(scene.sceneRect());
    plainScene.addPath(other, stroke->pen());
    QCOMPARE(inkMismatches(renderScene(plainScene), renderScene(scene)), 0);
}

void tst_FreeDrawItem::grownStrokeMatchesOneSetAtOnce()
{
    const QPainterPath full = scribble(400);
    QGraphicsScene scene(0, 0, 640, 320);
    // The board listens to every change of its scene.
    connect(&scene, &QGraphicsScene::changed, this, [] {});
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->startDrawing();
    QPainterPath drawn(full.elementAt(0));
    for (int i = 1; i < full.elementCount(); ++i) {
        drawn.lineTo(full.elementAt(i));
        stroke->updatePath(drawn);
    }
    FreeDrawItem atOnce;
    atOnce.updatePath(full);

    QCOMPARE(stroke->path(), full);
    // While drawing, the toolkit's copy is left behind, so that each segment repaints alone.
    QVERIFY(stroke->QGraphicsPathItem::path() != full);
    // The bounds keep room to spare while drawing, never less than the stroke covers.
    QVERIFY(stroke->boundingRect().contains(atOnce.boundingRect()));
    QCOMPARE(stroke->shape(), atOnce.shape());
    QCOMPARE(boardItemRecord(stroke), boardItemRecord(&atOnce));
    const QPointF last = full.elementAt(full.elementCount() - 1);
    QCOMPARE(scene.items(last).value(0), stroke);

    // Pens that only the toolkit's outline can bound still see the whole stroke.
    for (const QPen &pen : {QPen(Qt::blue, 0), QPen(Qt::blue, 9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin)}) {
        stroke->setPen(pen);
        atOnce.setPen(pen);
        QCOMPARE(stroke->boundingRect(), atOnce.boundingRect());
        QCOMPARE(stroke->shape(), atOnce.shape());
        QCOMPARE(inkMismatches(renderScene(scene), [&] {
            QGraphicsScene plainScene(scene.sceneRect());
            plainScene.addPath(full, pen);
            return renderScene(plainScene);
        }()), 0);
    }

    // Setting a path the toolkit still holds as its own replaces the grown one all the same.
    QPainterPath start(full.elementAt(0));
    start.lineTo(full.elementAt(1));
    stroke->updatePath(start);
    QCOMPARE(stroke->path(), start);
    QCOMPARE(scene.items(last).value(0), nullptr);

    // When the pen is up, the toolkit's copy catches up with the stroke.
    stroke->setPen(atOnce.pen());
    stroke->updatePath(drawn);
    stroke->finishDrawing();
    QCOMPARE(stroke->QGraphicsPathItem::path(), full);
    QCOMPARE(stroke->boundingRect(), atOnce.boundingRect());
    QCOMPARE(stroke->shape(), atOnce.shape());
    QCOMPARE(scene.items(last).value(0), stroke);
}

void tst_FreeDrawItem::viewShowsGrowingStroke()
{
    QGraphicsScene scene(0, 0, 640, 320);
    connect(&scene, &QGraphicsScene::changed, this, [] {});
    BoardLikeView view(&scene);
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->setWidth(3);
    const QPainterPath full = scribble(500);
    stroke->startDrawing();
    QPainterPath drawn(full.elementAt(0));
    // The window repaints after every segment, as it does under a moving pen.
    for (int i = 1; i < full.elementCount(); ++i) {
        drawn.lineTo(full.elementAt(i));
        stroke->updatePath(drawn);
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();

    // A second window painting the same board in one go shows the same: no repaint left out
    // a piece of the stroke.
    BoardLikeView fresh(&scene);
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    QCoreApplication::processEvents();
    QCOMPARE(inkMismatches(fresh.shown(), view.shown()), 0);
    const QPointF last = full.elementAt(full.elementCount() - 1);
    QCOMPARE(view.shown().pixelColor(last.toPoint()), QColor(Qt::black));

    // Once the pen is up, the stroke shows pixel for pixel what the same stroke read from a
    // file shows, where segments drawn one at a time meet too.
    stroke->finishDrawing();
    QGraphicsScene readScene(scene.sceneRect());
    auto *read = new FreeDrawItem;
    read->updatePath(full);
    read->setWidth(3);
    readScene.addItem(read);
    BoardLikeView readView(&readScene);
    QVERIFY(QTest::qWaitForWindowExposed(&readView));
    QTRY_COMPARE(view.shown(), readView.shown());
}

void tst_FreeDrawItem::drawnStrokeEndsAsItsLastPath_data()
{
    QTest::addColumn<QList<QPolygonF>>("pieces");
    QTest::addColumn<int>("moved");

    QPolygonF points;
    const QPainterPath path = scribble(600);
    for (int i = 0; i < path.elementCount(); ++i)
        points.append(path.elementAt(i));

    QTest::newRow("one piece") << QList<QPolygonF>{points} << -1;
    QTest::newRow("two pieces") << QList<QPolygonF>{points.mid(0, 250), points.mid(250)} << -1;
    // Halfway, a point near the start moves beyond the stroke's bounds while the last one stays.
    QTest::newRow("earlier point moved") << QList<QPolygonF>{points} << 40;
}

void tst_FreeDrawItem::drawnStrokeEndsAsItsLastPath()
{
    QFETCH(QList<QPolygonF>, pieces);
    QFETCH(int, moved);
    int total = 0;
    for (const QPolygonF &piece : std::as_const(pieces))
        total += int(piece.size());
    // The first count points of the pieces, each piece a subpath.
    auto pathOf = [&](int count) {
        QPainterPath path;
        for (QPolygonF piece : std::as_const(pieces)) {
            if (count <= 0)
                break;
            if (moved >= 0 && count > total / 2)
                piece[moved] = QPointF(620, 310);
            path.addPolygon(piece.mid(0, count));
            count -= int(piece.size());
        }
        return path;
    };

    QGraphicsScene scene(0, 0, 640, 320);
    auto *stroke = new FreeDrawItem;
    scene.addItem(stroke);
    stroke->setWidth(3);
    stroke->startDrawing();
    for (int count = 2; count <= total; ++count) {
        const QPainterPath drawn = pathOf(count);
        stroke->updatePath(drawn);
        QCOMPARE(stroke->path(), drawn);
        if (count % 37 == 0)
            renderScene(scene);
    }
    stroke->finishDrawing();

    const QPainterPath full = pathOf(total);
    QCOMPARE(stroke->path().elementCount(), full.elementCount());
    QCOMPARE(stroke->path(), full);
    QCOMPARE(stroke->QGraphicsPathItem::path(), full);
    QGraphicsScene readScene(scene.sceneRect());
    auto *read = new FreeDrawItem;
    read->setWidth(3);
    read->updatePath(full);
    readScene.addItem(read);
    QCOMPARE(stroke->boundingRect(), read->boundingRect());
    QCOMPARE(renderScene(scene), renderScene(readScene));
}

void tst_FreeDrawItem::firstPaintOfManyStrokesMatchesOneByOne_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("mixed");
    QTest::newRow("strokes at the origin") << QPointF() << false;
    QTest::newRow("strokes moved by a fraction of a pixel") << QPointF(0.5, 0.25) << false;
    QTest::newRow("translucent and pressure strokes among them") << QPointF() << true;
}

void tst_FreeDrawItem::firstPaintOfManyStrokesMatchesOneByOne()
{
    QFETCH(QPointF, position);
    QFETCH(bool, mixed);
    // The board's scene draws the tiles of all strokes at once before painting; a plain scene
    // has each stroke draw its own as it paints. Both must show the same pixels.
    BoardScene board(0, 0, 640, 320);
    QGraphicsScene plain(0, 0, 640, 320);
    QList<FreeDrawItem *> boardStrokes;
    for (QGraphicsScene *scene : {static_cast<QGraphicsScene *>(&board), &plain}) {
        QRandomGenerator random(7);
        for (int i = 0; i < 80; ++i) {
            QPainterPath path(QPointF(20 + random.bounded(600), 20 + random.bounded(280)));
            for (int k = 1; k < 150; ++k)
                path.lineTo(path.currentPosition() + QPointF(random.bounded(9) - 4, random.bounded(9) - 4));
            auto *stroke = new FreeDrawItem;
            if (mixed && i % 11 == 0)
                stroke->setPointWidths(QList<qreal>(path.elementCount(), 1 + i % 5));
            stroke->updatePath(path);
            stroke->setColor(mixed && i % 7 == 0 ? QColor(200, 30, 30, 120) : QColor::fromHsv(i * 37 % 360, 200, 160));
            stroke->setWidth(1 + i % 5);
            stroke->setPos(position);
            scene->addItem(stroke);
            if (scene == &board)
                boardStrokes.append(stroke);
        }
    }
    BoardLikeView boardView(&board);
    boardView.setOptimizationFlag(QGraphicsView::IndirectPainting);
    BoardLikeView plainView(&plain);
    QVERIFY(QTest::qWaitForWindowExposed(&boardView));
    QVERIFY(QTest::qWaitForWindowExposed(&plainView));
    QTRY_COMPARE(boardView.shown(), plainView.shown());

    // Tiles drawn ahead must give way to the stroke's changes like the ones drawn while painting.
    const QList<QGraphicsItem *> plainItems = plain.items(Qt::AscendingOrder);
    for (int i : {3, 40}) {
        boardStrokes[i]->setColor(Qt::black);
        static_cast<FreeDrawItem *>(plainItems[i])->setColor(Qt::black);
        boardStrokes[i + 1]->moveBy(0.5, 0);
        plainItems[i + 1]->moveBy(0.5, 0);
    }
    QTRY_COMPARE(boardView.shown(), plainView.shown());
}

QTEST_MAIN(tst_FreeDrawItem)
#include "tst_freedrawitem.moc"
