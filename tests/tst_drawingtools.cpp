#define QTEST_QPA_MOUSE_HANDLING
#include "board/drawingtools.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"

#include <QGraphicsRectItem>
#include <QtTest>

class tst_DrawingTools : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pointerPixel_data();
    void pointerPixel();
    void penStroke();
    void penClickLeavesEmptyStroke();
    void penPressOnStrokeStartsNewStroke();
    void line_data();
    void line();
    void notesFromClicks();
    void eraserClick_data();
    void eraserClick();
    void eraserDragAcrossItems();
    void eraserDragEndingOnItsStartPixel();
    void pressOnItemGoesToItem_data();
    void pressOnItemGoesToItem();
    void rightButtonIgnored_data();
    void rightButtonIgnored();
    void deleteKeysDeleteSelection();
    void undoDuringStrokeEndsIt();

private:
    FreeDrawItem *addStroke(QPoint from, QPoint to);
    QGraphicsItem *addItem(const QString &kind, QPoint at);

    std::unique_ptr<BoardDriver> d;
};

void tst_DrawingTools::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_DrawingTools::cleanup()
{
    d.reset();
}

// A stroke between two viewport positions, put on the board directly.
FreeDrawItem *tst_DrawingTools::addStroke(QPoint from, QPoint to)
{
    QPainterPath path(d->scenePoint(from));
    path.lineTo(d->scenePoint(to));
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(path);
    d->scene()->addItem(stroke);
    return stroke;
}

// A note, line or picture whose middle lies at the viewport position.
QGraphicsItem *tst_DrawingTools::addItem(const QString &kind, QPoint at)
{
    const QPointF middle = d->scenePoint(at);
    QGraphicsItem *item = nullptr;
    if (kind == "note") {
        item = new StickyNoteItem;
        item->setPos(middle - QPointF(150, 150));
    } else if (kind == "line") {
        item = new ArrowLineItem(middle - QPointF(100, 0), middle + QPointF(100, 0));
    } else {
        QPixmap picture(120, 80);
        picture.fill(Qt::darkGreen);
        item = new ResizablePixmapItem(picture);
        item->setPos(middle - QPointF(60, 40));
    }
    d->scene()->addItem(item);
    return item;
}

void tst_DrawingTools::pointerPixel_data()
{
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("halves away from zero") << QPointF(2.5, -2.5) << QPoint(3, -3);
    QTest::newRow("halves at the axes") << QPointF(-0.5, 0.5) << QPoint(-1, 1);
    QTest::newRow("just below halves") << QPointF(10.4999, -7.4999) << QPoint(10, -7);
    QTest::newRow("whole") << QPointF(640, 0) << QPoint(640, 0);
}

void tst_DrawingTools::pointerPixel()
{
    QFETCH(QPointF, position);
    QFETCH(QPoint, pixel);
    QCOMPARE(nearestPixel(position), pixel);
}

void tst_DrawingTools::penStroke()
{
    d->click("ModoLapiz");
    const QPoint a(300, 300), b(340, 320), c(380, 300);
    d->drag(a, {b, c});

    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QPainterPath expected(d->scenePoint(a));
    expected.lineTo(d->scenePoint(b));
    expected.lineTo(d->scenePoint(c));
    QCOMPARE(strokes.first()->path(), expected);
    QCOMPARE(strokes.first()->getColor(), QColor(Qt::black));
    QCOMPARE(strokes.first()->pen().widthF(), 2.0);
    // Once the pen is up the toolkit's copy of the path is the stroke's own.
    QCOMPARE(strokes.first()->QGraphicsPathItem::path(), expected);
    QVERIFY(d->inCursorTool());
    QVERIFY(d->board->isModified());

    // The mouse is free again: the next click reaches its button.
    d->click("ModoLapiz");
    QVERIFY(d->button("ModoLapiz")->isChecked());
}

void tst_DrawingTools::penClickLeavesEmptyStroke()
{
    d->click("ModoLapiz");
    d->clickAt(QPoint(400, 400));
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QVERIFY(strokes.first()->path().isEmpty());
    QVERIFY(d->inCursorTool());
}

void tst_DrawingTools::penPressOnStrokeStartsNewStroke()
{
    FreeDrawItem *old = addStroke(QPoint(200, 300), QPoint(600, 300));
    d->click("ModoLapiz");
    d->drag(QPoint(400, 300), {QPoint(400, 360)});
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 2);
    QVERIFY(strokes.contains(old));
}

void tst_DrawingTools::line_data()
{
    QTest::addColumn<QPoint>("end");

    QTest::newRow("dragged") << QPoint(520, 410);
    QTest::newRow("zero length") << QPoint(300, 300);
}

void tst_DrawingTools::line()
{
    QFETCH(QPoint, end);
    const QPoint start(300, 300);
    d->click("ModoLinea");
    d->press(start);
    if (end != start) {
        d->move((start + end) / 2);
        d->move(end);
    }
    d->release(end);

    const QList<ArrowLineItem *> lines = d->itemsOf<ArrowLineItem>();
    QCOMPARE(lines.size(), 1);
    ArrowLineItem *line = lines.first();
    QCOMPARE(line->line(), QLineF(d->scenePoint(start), d->scenePoint(end)));
    QCOMPARE(line->pos(), QPointF(0, 0));
    QCOMPARE(line->flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                | QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(!line->isSelected());
    QVERIFY(d->inCursorTool());
    QVERIFY(d->board->isModified());
}

void tst_DrawingTools::notesFromClicks()
{
    d->click("ModoPostIt");
    const QList<QPoint> clicks = {QPoint(100, 120), QPoint(450, 120), QPoint(100, 450)};
    for (const QPoint &at : clicks)
        d->clickAt(at);

    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 3);
    for (const QPoint &at : clicks) {
        const auto placed = std::find_if(notes.cbegin(), notes.cend(), [&](const StickyNoteItem *note) {
            return note->pos() == d->scenePoint(at);
        });
        QVERIFY2(placed != notes.cend(), "no note has its corner at a click");
        QCOMPARE((*placed)->getNoteColor(), StickyNoteItem::Yellow);
    }
    QVERIFY(d->button("ModoPostIt")->isChecked());
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo PostIt de cuadro de texto"));
    QVERIFY(d->board->isModified());
}

void tst_DrawingTools::eraserClick_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("strokesLeft");

    QTest::newRow("on a stroke") << QPoint(300, 200) << 0;
    QTest::newRow("on empty board") << QPoint(300, 400) << 1;
}

void tst_DrawingTools::eraserClick()
{
    QFETCH(QPoint, at);
    QFETCH(int, strokesLeft);
    addStroke(QPoint(200, 200), QPoint(400, 200));
    // The stroke is the board as opened, no change of its own.
    d->board->clearHistory();

    d->click("ModoBorrador");
    d->clickAt(at);
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), strokesLeft);
    QCOMPARE(d->board->isModified(), strokesLeft == 0);
    QVERIFY(d->inCursorTool());
}

void tst_DrawingTools::eraserDragAcrossItems()
{
    addItem("note", QPoint(450, 250));
    addItem("note", QPoint(800, 250));
    addItem("line", QPoint(700, 520));
    FreeDrawItem *outside = addStroke(QPoint(200, 650), QPoint(300, 650));
    auto *foreign = d->scene()->addRect(QRectF(d->scenePoint(QPoint(600, 200)), QSizeF(20, 20)));

    d->click("ModoBorrador");
    d->drag(QPoint(150, 120), {QPoint(500, 300), QPoint(950, 540)});

    QVERIFY(d->itemsOf<StickyNoteItem>().isEmpty());
    QVERIFY(d->itemsOf<ArrowLineItem>().isEmpty());
    QCOMPARE(d->itemsOf<FreeDrawItem>(), QList<FreeDrawItem *>{outside});
    QVERIFY(d->scene()->items().contains(foreign));
    QVERIFY(d->board->isModified());
    QVERIFY(d->inCursorTool());
}

void tst_DrawingTools::eraserDragEndingOnItsStartPixel()
{
    addStroke(QPoint(300, 250), QPoint(300, 350));
    d->click("ModoBorrador");
    const QPoint start(300, 300);
    d->press(start);
    // A flat rectangle has no area and finds nothing, so only the release can find the stroke.
    d->move(QPoint(340, 300));
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    d->move(start);
    d->release(start);
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QVERIFY(d->board->isModified());
    QVERIFY(d->inCursorTool());
}

void tst_DrawingTools::pressOnItemGoesToItem_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<QString>("kind");

    QTest::newRow("pen on note") << QByteArray("ModoLapiz") << "note";
    QTest::newRow("pen on line") << QByteArray("ModoLapiz") << "line";
    QTest::newRow("note tool on line") << QByteArray("ModoPostIt") << "line";
    QTest::newRow("note tool on note") << QByteArray("ModoPostIt") << "note";
    QTest::newRow("line tool on picture") << QByteArray("ModoLinea") << "picture";
    QTest::newRow("eraser on note") << QByteArray("ModoBorrador") << "note";
    QTest::newRow("eraser on line") << QByteArray("ModoBorrador") << "line";
    QTest::newRow("eraser on picture") << QByteArray("ModoBorrador") << "picture";
}

void tst_DrawingTools::pressOnItemGoesToItem()
{
    QFETCH(QByteArray, tool);
    QFETCH(QString, kind);
    const QPoint middle(450, 350);
    QGraphicsItem *item = addItem(kind, middle);
    const QPointF before = item->pos();
    const QString title = [&] {
        d->click(tool.constData());
        return d->board->windowTitle();
    }();

    d->drag(middle, {middle + QPoint(15, 10), middle + QPoint(30, 20)});

    QCOMPARE(d->scene()->items().size(), QList<QGraphicsItem *>(item->childItems()).size() + 1);
    QVERIFY(d->scene()->items().contains(item));
    QVERIFY(item->isSelected());
    QCOMPARE(item->pos(), before + QPointF(30, 20));
    QCOMPARE(d->board->windowTitle(), title);
    QVERIFY(d->button(tool.constData())->isChecked());
}

void tst_DrawingTools::rightButtonIgnored_data()
{
    QTest::addColumn<QByteArray>("tool");

    QTest::newRow("pen") << QByteArray("ModoLapiz");
    QTest::newRow("line") << QByteArray("ModoLinea");
    QTest::newRow("note") << QByteArray("ModoPostIt");
    QTest::newRow("eraser") << QByteArray("ModoBorrador");
}

void tst_DrawingTools::rightButtonIgnored()
{
    QFETCH(QByteArray, tool);
    addStroke(QPoint(300, 300), QPoint(500, 300));
    d->click(tool.constData());
    const QString title = d->board->windowTitle();

    d->press(QPoint(400, 300), Qt::RightButton);
    d->move(QPoint(450, 350));
    d->release(QPoint(450, 350), Qt::RightButton);

    QCOMPARE(d->scene()->items().size(), 1);
    QCOMPARE(d->board->windowTitle(), title);
    QVERIFY(d->button(tool.constData())->isChecked());
}

void tst_DrawingTools::deleteKeysDeleteSelection()
{
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        QGraphicsItem *line = addItem("line", QPoint(450, 350));
        d->clickAt(QPoint(450, 350));
        QVERIFY(line->isSelected());
        QTest::keyClick(d->board->windowHandle(), key);
        QVERIFY(!d->scene()->items().contains(line));
        QVERIFY(d->scene()->items().isEmpty());
    }
}

void tst_DrawingTools::undoDuringStrokeEndsIt()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 120));
    d->clickAt(QPoint(500, 120));
    d->click("ModoLapiz");
    d->press(QPoint(300, 500));
    d->move(QPoint(350, 520));

    // Undo reached from the keyboard in the middle of the stroke ends the stroke and takes it back.
    QPushButton *undo = d->button("ModoDeshacer");
    undo->setFocus();
    QTest::keyClick(undo, Qt::Key_Space);
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->move(QPoint(400, 540));
    d->release(QPoint(400, 540));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // The view let the mouse go: the click reaches the button instead of starting a stroke.
    d->click("ModoCursor");
    QVERIFY(d->inCursorTool());
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // Redo brings back the stroke as far as it had been drawn.
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    QCOMPARE(d->itemsOf<FreeDrawItem>().first()->path().elementCount(), 2);
}

QTEST_MAIN(tst_DrawingTools)
#include "tst_drawingtools.moc"
