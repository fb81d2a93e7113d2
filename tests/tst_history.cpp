#define QTEST_QPA_MOUSE_HANDLING
#include "board/history.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boardtesting.h"

#include <QGraphicsRectItem>
#include <QLabel>
#include <QtTest>

Q_DECLARE_METATYPE(ItemState)

namespace {

ItemState strokeState(const QPointF &pos, const QPainterPath &path, const QColor &color = Qt::black)
{
    return {QStringLiteral("FreeDraw"), pos, QVariant::fromValue(StrokeRecord(path, color))};
}

ItemState noteState(const QPointF &pos, StickyNoteItem::NoteColor color = StickyNoteItem::Yellow)
{
    return {QStringLiteral("StickyNote"), pos, QVariant::fromValue(color)};
}

ItemState lineState(const QPointF &pos, const QLineF &line)
{
    return {QStringLiteral("ArrowLine"), pos, QVariant::fromValue(line)};
}

ItemState pictureState(const QPointF &pos, const QPixmap &picture)
{
    return {QStringLiteral("Pixmap"), pos, QVariant::fromValue(PngPicture(picture))};
}

QPainterPath zigzag(qreal lastY = 20)
{
    QPainterPath path(QPointF(0, 0));
    path.lineTo(10, 20);
    path.lineTo(20, 0);
    path.lineTo(30, lastY);
    return path;
}

QPixmap filled(QSize size, const QColor &color)
{
    QPixmap picture(size);
    picture.fill(color);
    return picture;
}

QStringList kinds(const BoardSnapshot &snapshot)
{
    QStringList names;
    for (const ItemState &state : snapshot)
        names << state.type;
    return names;
}

// The scene reports its changes in the next pass of the event loop; that report takes the snapshot.
void letSceneReport()
{
    QCoreApplication::processEvents();
}

// What a fresh sort of the whole scene gives, without the snapshot's cached stacking order.
BoardSnapshot freshSnapshot(const QGraphicsScene &scene)
{
    BoardSnapshot sorted;
    ItemState state;
    for (const QGraphicsItem *item : scene.items(Qt::DescendingOrder)) {
        if (recordItem(item, state))
            sorted.append(state);
    }
    return sorted;
}

} // namespace

class tst_History : public QObject
{
    Q_OBJECT

private slots:
    void strokeRecordTypeRegistered();
    void sameSnapshot_data();
    void sameSnapshot();
    void snapshotOfScene();
    void rebuildKeepsRecordedStacking();
    void snapshotFollowsStackingChanges_data();
    void snapshotFollowsStackingChanges();
    void recordsWithoutItem_data();
    void recordsWithoutItem();
    void unchangedRecordsReusedOnlyWhileTrue_data();
    void unchangedRecordsReusedOnlyWhileTrue();

    void init();
    void cleanup();
    void freshBoardHasNothingToUndo();
    void firstNoteCannotBeUndone();
    void dragRecordsEachMovementUpToTen_data();
    void dragRecordsEachMovementUpToTen();
    void undoRestoresOnlyWhatIsRecorded();
    void undoAndRedoMarkModified();
    void onlyNewSnapshotEmptiesRedo();
    void undoOfOverlappingNotesAddsNoSnapshot();
    void clearHistoryEmptiesBothStacks();

private:
    int undoneSteps(const std::function<int()> &progress);

    std::unique_ptr<BoardDriver> d;
};

void tst_History::strokeRecordTypeRegistered()
{
    const QMetaType type = QMetaType::fromName("std::pair<QPainterPath,QColor>");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<StrokeRecord>());
}

void tst_History::sameSnapshot_data()
{
    QTest::addColumn<BoardSnapshot>("a");
    QTest::addColumn<BoardSnapshot>("b");
    QTest::addColumn<bool>("same");

    const QPointF at(300, 200);
    const QPixmap picture = filled(QSize(40, 30), Qt::red);
    QImage oneDot = picture.toImage();
    oneDot.setPixelColor(39, 29, Qt::blue);
    const QLineF line(0, 0, 120, 80);

    QTest::newRow("both empty") << BoardSnapshot{} << BoardSnapshot{} << true;
    QTest::newRow("one more item") << BoardSnapshot{noteState(at)} << BoardSnapshot{} << false;
    QTest::newRow("same items")
        << BoardSnapshot{noteState(at), lineState(at, line), strokeState(at, zigzag())}
        << BoardSnapshot{noteState(at), lineState(at, line), strokeState(at, zigzag())} << true;
    QTest::newRow("other stacking")
        << BoardSnapshot{noteState(at, StickyNoteItem::Red), noteState(at, StickyNoteItem::Blue)}
        << BoardSnapshot{noteState(at, StickyNoteItem::Blue), noteState(at, StickyNoteItem::Red)} << false;
    QTest::newRow("kind spelled otherwise")
        << BoardSnapshot{noteState(at)} << BoardSnapshot{{"stickynote", at, QVariant::fromValue(StickyNoteItem::Yellow)}}
        << false;
    QTest::newRow("position within rounding")
        << BoardSnapshot{noteState(at)} << BoardSnapshot{noteState(at + QPointF(1e-11, 0))} << true;
    QTest::newRow("position moved a hundredth")
        << BoardSnapshot{noteState(at)} << BoardSnapshot{noteState(at + QPointF(0.01, 0))} << false;
    QTest::newRow("at zero, within 1e-12")
        << BoardSnapshot{noteState(QPointF(0, 50))} << BoardSnapshot{noteState(QPointF(5e-13, 50))} << true;
    QTest::newRow("at zero, beyond 1e-12")
        << BoardSnapshot{noteState(QPointF(0, 50))} << BoardSnapshot{noteState(QPointF(1e-11, 50))} << false;
    QTest::newRow("stroke paths built apart")
        << BoardSnapshot{strokeState(at, zigzag())} << BoardSnapshot{strokeState(at, zigzag())} << true;
    QTest::newRow("stroke point moved")
        << BoardSnapshot{strokeState(at, zigzag())} << BoardSnapshot{strokeState(at, zigzag(21))} << false;
    QTest::newRow("stroke colour")
        << BoardSnapshot{strokeState(at, zigzag(), Qt::black)}
        << BoardSnapshot{strokeState(at, zigzag(), QColor(0, 0, 1))} << false;
    QTest::newRow("note colour")
        << BoardSnapshot{noteState(at, StickyNoteItem::Yellow)}
        << BoardSnapshot{noteState(at, StickyNoteItem::Gray)} << false;
    QTest::newRow("line end within rounding")
        << BoardSnapshot{lineState(at, line)}
        << BoardSnapshot{lineState(at, QLineF(line.p1(), line.p2() + QPointF(0, 1e-12)))} << true;
    QTest::newRow("line end moved")
        << BoardSnapshot{lineState(at, line)}
        << BoardSnapshot{lineState(at, QLineF(line.p1(), line.p2() + QPointF(0, 1)))} << false;
    QTest::newRow("shared picture")
        << BoardSnapshot{pictureState(at, picture)} << BoardSnapshot{pictureState(at, picture)} << true;
    QTest::newRow("pictures with equal pixels")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, filled(QSize(40, 30), Qt::red))} << true;
    QTest::newRow("picture one pixel off")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, QPixmap::fromImage(oneDot))} << false;
    QTest::newRow("picture other size")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, filled(QSize(30, 40), Qt::red))} << false;
}

void tst_History::sameSnapshot()
{
    QFETCH(BoardSnapshot, a);
    QFETCH(BoardSnapshot, b);
    QFETCH(bool, same);
    QCOMPARE(::sameSnapshot(a, b), same);
    QCOMPARE(::sameSnapshot(b, a), same);
}

void tst_History::snapshotOfScene()
{
    QGraphicsScene scene;
    const QPixmap picture = filled(QSize(64, 48), Qt::green);
    auto *image = new ResizablePixmapItem(picture);
    image->setPos(10, 10);
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    stroke->setColor(Qt::red);
    stroke->setPos(5, 5);
    auto *note = new StickyNoteItem;
    note->setNoteColor(StickyNoteItem::Blue);
    note->setPos(100, 100);
    auto *arrow = new ArrowLineItem(QPointF(0, 0), QPointF(50, 50));
    arrow->setPos(7, 7);
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(image), static_cast<QGraphicsItem *>(stroke),
                                static_cast<QGraphicsItem *>(note), static_cast<QGraphicsItem *>(arrow)}) {
        scene.addItem(item);
    }
    scene.addRect(0, 0, 500, 500)->setZValue(3);

    const BoardSnapshot snapshot = takeSnapshot(scene);
    QCOMPARE(kinds(snapshot), QStringList({"ArrowLine", "StickyNote", "FreeDraw", "Pixmap"}));
    const BoardSnapshot expected = {lineState(QPointF(7, 7), QLineF(0, 0, 50, 50)),
                                    noteState(QPointF(100, 100), StickyNoteItem::Blue),
                                    strokeState(QPointF(5, 5), zigzag(), Qt::red),
                                    pictureState(QPointF(10, 10), picture)};
    QVERIFY(::sameSnapshot(snapshot, expected));
}

void tst_History::rebuildKeepsRecordedStacking()
{
    QGraphicsScene scene;
    for (auto color : {StickyNoteItem::Red, StickyNoteItem::Blue, StickyNoteItem::Pink}) {
        auto *note = new StickyNoteItem;
        note->setNoteColor(color);
        note->setPos(40 * int(color), 30 * int(color));
        scene.addItem(note);
    }
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    scene.addItem(stroke);
    scene.addItem(new ResizablePixmapItem(filled(QSize(20, 20), Qt::gray)));
    scene.addRect(0, 0, 10, 10);
    const BoardSnapshot recorded = takeSnapshot(scene);

    rebuildScene(scene, recorded);
    QVERIFY(::sameSnapshot(takeSnapshot(scene), recorded));
    // The foreign rectangle is gone with the rest; each note brings its text along.
    QCOMPARE(scene.items().size(), recorded.size() + 3);
}

void tst_History::snapshotFollowsStackingChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("moved") << 0;
    QTest::newRow("lifted") << 1;
    QTest::newRow("removed and added again") << 2;
    QTest::newRow("deleted and another added") << 3;
    QTest::newRow("put into another") << 4;
    QTest::newRow("lowered after a first snapshot of the lifted") << 5;
}

void tst_History::snapshotFollowsStackingChanges()
{
    QFETCH(int, change);
    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    for (int i = 0; i < 3; ++i) {
        auto *note = new StickyNoteItem;
        note->setPos(10 * i, 0);
        scene.addItem(note);
        auto *stroke = new FreeDrawItem;
        stroke->updatePath(zigzag());
        stroke->setPos(0, 10 * i);
        scene.addItem(stroke);
        items << note << stroke;
    }
    takeSnapshot(scene);

    switch (change) {
    case 0:
        items[2]->setPos(55, 55);
        break;
    case 1:
        items[0]->setZValue(4);
        break;
    case 2:
        scene.removeItem(items[1]);
        scene.addItem(items[1]);
        break;
    case 3: {
        delete items.takeAt(1);
        auto *stroke = new FreeDrawItem;
        stroke->updatePath(zigzag(40));
        scene.addItem(stroke);
        break;
    }
    case 4:
        items[0]->setParentItem(items[5]);
        break;
    case 5:
        items[4]->setZValue(4);
        takeSnapshot(scene);
        items[4]->setZValue(0);
        break;
    }

    const BoardSnapshot sorted = freshSnapshot(scene);
    QVERIFY(::sameSnapshot(takeSnapshot(scene), sorted));
    QVERIFY(::sameSnapshot(takeSnapshot(scene), sorted));
}

void tst_History::unchangedRecordsReusedOnlyWhileTrue_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("nothing") << 0;
    QTest::newRow("note moved") << 1;
    QTest::newRow("stroke given an equal path") << 2;
    QTest::newRow("note colour, which sends no signal") << 3;
    QTest::newRow("stroke extended") << 4;
    QTest::newRow("stroke colour") << 5;
    QTest::newRow("line end") << 6;
    QTest::newRow("picture resized") << 7;
    QTest::newRow("picture painted on") << 8;
}

// Between stacking changes a snapshot keeps the records of items that did not change.
void tst_History::unchangedRecordsReusedOnlyWhileTrue()
{
    QFETCH(int, change);
    QGraphicsScene scene;
    auto *note = new StickyNoteItem;
    note->setPos(40, 40);
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    auto *arrow = new ArrowLineItem(QPointF(0, 0), QPointF(50, 50));
    auto *picture = new ResizablePixmapItem(filled(QSize(30, 20), Qt::green));
    for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{note, stroke, arrow, picture})
        scene.addItem(item);
    const BoardSnapshot before = takeSnapshot(scene);

    switch (change) {
    case 1:
        note->setPos(43, 41);
        break;
    case 2:
        stroke->updatePath(zigzag());
        break;
    case 3:
        note->setNoteColor(StickyNoteItem::Pink);
        break;
    case 4:
        stroke->updatePath(zigzag(60));
        break;
    case 5:
        stroke->setColor(Qt::red);
        break;
    case 6:
        arrow->setLine(QLineF(0, 0, 50, 70));
        break;
    case 7:
        picture->setPixmap(filled(QSize(60, 40), Qt::green));
        break;
    case 8: {
        QPixmap painted = picture->pixmap();
        painted.fill(Qt::blue);
        picture->setPixmap(painted);
        break;
    }
    }

    const BoardSnapshot after = takeSnapshot(scene);
    const BoardSnapshot expected = freshSnapshot(scene);
    QCOMPARE(after.size(), expected.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QVERIFY2(::sameItemState(after.at(i), expected.at(i)), qPrintable(after.at(i).type));
        // Exact, beyond the fuzzy comparison of positions (QCOMPARE's included).
        QVERIFY(after.at(i).pos.x() == expected.at(i).pos.x());
    }
    // Told apart from the snapshot before exactly when something changed, both ways round.
    QCOMPARE(::sameSnapshot(after, before), change == 0 || change == 2);
    QCOMPARE(::sameSnapshot(before, after), change == 0 || change == 2);
    QVERIFY(::sameSnapshot(takeSnapshot(scene), after));
}

void tst_History::recordsWithoutItem_data()
{
    QTest::addColumn<ItemState>("state");

    QTest::newRow("unknown kind") << ItemState{"Circle", QPointF(1, 1), QVariant(5)};
    ItemState lowerCase = strokeState(QPointF(), zigzag());
    lowerCase.type = lowerCase.type.toLower();
    QTest::newRow("kind in lower case") << lowerCase;
    QTest::newRow("null picture") << pictureState(QPointF(1, 1), QPixmap());
}

void tst_History::recordsWithoutItem()
{
    QFETCH(ItemState, state);
    QCOMPARE(itemFromState(state), nullptr);
}

void tst_History::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_History::cleanup()
{
    d.reset();
}

void tst_History::freshBoardHasNothingToUndo()
{
    d->click("ModoDeshacer");
    d->click("ModoRehacer");
    QVERIFY(d->scene()->items().isEmpty());
    QVERIFY(!d->board->isModified());
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Pizarra1.trbx"));
}

void tst_History::firstNoteCannotBeUndone()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(300, 300));
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    QVERIFY(!d->board->isModified());
}

// Undoes until undo changes nothing; returns how many steps took effect, checking that each one
// stepped back exactly one movement.
int tst_History::undoneSteps(const std::function<int()> &progress)
{
    int steps = 0;
    for (int before = progress();; ++steps) {
        d->click("ModoDeshacer");
        const int after = progress();
        if (after == before)
            return steps;
        if (after != before - 1)
            return -1;
        before = after;
    }
}

void tst_History::dragRecordsEachMovementUpToTen_data()
{
    QTest::addColumn<QByteArray>("tool");

    QTest::newRow("note dragged") << QByteArray("ModoPostIt");
    QTest::newRow("stroke drawn") << QByteArray("ModoLapiz");
}

void tst_History::dragRecordsEachMovementUpToTen()
{
    QFETCH(QByteArray, tool);
    const bool note = tool == "ModoPostIt";
    const QPoint start(300, 300);
    d->click(tool.constData());
    if (note) {
        d->clickAt(start);
        d->click("ModoCursor");
    }
    const QPointF corner = d->scenePoint(start);
    // How many movements the board shows: the note's steps to the right or the stroke's segments.
    const auto movements = [&]() -> int {
        if (note)
            return qRound((d->itemsOf<StickyNoteItem>().value(0)->pos().x() - corner.x()) / 10);
        return qMax(0, d->itemsOf<FreeDrawItem>().value(0)->path().elementCount() - 1);
    };

    // A note is taken by its middle; its text, near its corner, would take the press for editing.
    const QPoint grip = note ? start + QPoint(150, 150) : start;
    QList<QPoint> steps;
    for (int i = 1; i <= 12; ++i)
        steps << grip + QPoint(10 * i, 0);
    d->drag(grip, steps);
    QCOMPARE(movements(), 12);

    // Ten snapshots, one per movement, so nine steps back reach the third movement and no further.
    QCOMPARE(undoneSteps(movements), 9);
    QCOMPARE(movements(), 3);
    for (int i = 0; i < 9; ++i)
        d->click("ModoRehacer");
    QCOMPARE(movements(), 12);
    d->click("ModoRehacer");
    QCOMPARE(movements(), 12);
}

void tst_History::undoRestoresOnlyWhatIsRecorded()
{
    auto *note = new StickyNoteItem;
    note->setNoteColor(StickyNoteItem::Blue);
    note->setText(QStringLiteral("Repaso"));
    note->setPos(d->scenePoint(QPoint(100, 100)));
    auto *arrow = new ArrowLineItem(d->scenePoint(QPoint(500, 200)), d->scenePoint(QPoint(700, 260)));
    arrow->setColor(Qt::red);
    arrow->setWidth(5);
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    stroke->setColor(Qt::red);
    stroke->setWidth(5);
    stroke->setPos(d->scenePoint(QPoint(500, 500)));
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(note), static_cast<QGraphicsItem *>(arrow),
                                static_cast<QGraphicsItem *>(stroke)}) {
        d->scene()->addItem(item);
    }
    letSceneReport();
    d->click("ModoPostIt");
    d->clickAt(QPoint(700, 380));
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->click("ModoDeshacer");
    const QList<StickyNoteItem *> notes = d->itemsOf<StickyNoteItem>();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first()->getText(), QStringLiteral("Agregar texto..."));
    QCOMPARE(notes.first()->getNoteColor(), StickyNoteItem::Blue);
    QCOMPARE(notes.first()->pos(), d->scenePoint(QPoint(100, 100)));
    const ArrowLineItem *line = d->itemsOf<ArrowLineItem>().value(0);
    QVERIFY(line);
    QCOMPARE(line->pen().color(), QColor(Qt::black));
    QCOMPARE(line->pen().width(), 2);
    QCOMPARE(line->line(), QLineF(d->scenePoint(QPoint(500, 200)), d->scenePoint(QPoint(700, 260))));
    const FreeDrawItem *rebuilt = d->itemsOf<FreeDrawItem>().value(0);
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->getColor(), QColor(Qt::red));
    QCOMPARE(rebuilt->pen().width(), 2);
    QCOMPARE(rebuilt->path(), zigzag());
    // The tool stays as it was.
    QVERIFY(d->button("ModoPostIt")->isChecked());
}

void tst_History::undoAndRedoMarkModified()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 120));
    d->clickAt(QPoint(500, 120));
    QVERIFY(!d->board->isModified());
    d->click("ModoDeshacer");
    QVERIFY(d->board->isModified());
    d->board->setModified(false);
    d->click("ModoRehacer");
    QVERIFY(d->board->isModified());
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
}

void tst_History::onlyNewSnapshotEmptiesRedo()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 120));
    d->clickAt(QPoint(500, 120));
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);

    // Selecting and dragging nowhere change nothing that a snapshot records.
    d->click("ModoCursor");
    d->clickAt(QPoint(200, 200));
    QVERIFY(d->itemsOf<StickyNoteItem>().first()->isSelected());
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->click("ModoDeshacer");
    d->drag(QPoint(200, 200), {QPoint(220, 230)});
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
}

void tst_History::undoOfOverlappingNotesAddsNoSnapshot()
{
    d->click("ModoPostIt");
    // Each click lands just outside the notes already there, so each note overlaps the ones before.
    for (const QPoint at : {QPoint(400, 350), QPoint(300, 250), QPoint(200, 150), QPoint(700, 100)})
        d->clickAt(at);
    d->click("ModoDeshacer");

    const BoardSnapshot restored = takeSnapshot(*d->scene());
    const BoardSnapshot threeNotes = {noteState(d->scenePoint(QPoint(200, 150))),
                                      noteState(d->scenePoint(QPoint(300, 250))),
                                      noteState(d->scenePoint(QPoint(400, 350)))};
    QVERIFY(::sameSnapshot(restored, threeNotes));

    // Had the board come back in another stacking, the scene's next report would have recorded
    // it as a change, emptied redo and left undo stuck on it.
    letSceneReport();
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 4);
    d->click("ModoDeshacer");
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
}

void tst_History::clearHistoryEmptiesBothStacks()
{
    d->click("ModoPostIt");
    for (const QPoint at : {QPoint(100, 120), QPoint(450, 120), QPoint(100, 450)})
        d->clickAt(at);
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->board->clearHistory();
    d->click("ModoRehacer");
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    // The next change starts a new history of its own, which needs a second one to step back.
    d->clickAt(QPoint(800, 120));
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 3);
    d->clickAt(QPoint(800, 450));
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 3);
}

QTEST_MAIN(tst_History)
#include "tst_history.moc"
