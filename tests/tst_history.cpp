/*
 * Tests the undo history of a drawing board at two levels. One group works on bare graphics
 * scenes: it compares item records and snapshots, turns scenes into records and back, and holds
 * SceneSnapshots, which keeps records between takes, against a fresh walk. The other drives a
 * whole board with clicks, drags and keys, presses undo and redo, and reads the items, the name
 * label and the modified flag. Snapshots there come from the scene's change reports, so the event
 * loop must run between a change and its check. The macro routes Qt Test's mouse events through
 * the platform layer and must precede the QtTest include.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/history.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "boarditemsummary.h"
#include "hometesting.h"
#include "boardtesting.h"
#include "scenetesting.h"

#include <QFileDialog>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Lets an ItemState travel in a QVariant, which is how Qt Test stores the column that
// recordsWithoutItem_data() declares.
Q_DECLARE_METATYPE(ItemState)

namespace {

// A stroke's colour is part of its StrokeRecord, next to the path, while its width goes into
// penWidth. penColor is left at its default here, unlike in lineState().
ItemState strokeState(const QPointF &pos, const QPainterPath &path, const QColor &color = Qt::black, int width = 2)
{
    ItemState state{QStringLiteral("FreeDraw"), pos, QVariant::fromValue(StrokeRecord(path, color))};
    state.penWidth = width;
    return state;
}

// The default colour and text are those of a note just put down with the note tool.
// undoOfOverlappingNotesAddsNoSnapshot() relies on that when it compares clicked notes with
// records built from a position alone.
ItemState noteState(const QPointF &pos, StickyNoteItem::NoteColor color = StickyNoteItem::Yellow,
                    const QString &text = QStringLiteral("Agregar texto..."))
{
    ItemState state{QStringLiteral("StickyNote"), pos, QVariant::fromValue(color)};
    state.text = text;
    return state;
}

// The line is in the item's own coordinates and the position is kept apart from it: an arrow from
// (0, 0) to (50, 50) moved to (7, 7) is recorded as exactly those two values.
ItemState lineState(const QPointF &pos, const QLineF &line, const QColor &color = Qt::black, int width = 2)
{
    ItemState state{QStringLiteral("ArrowLine"), pos, QVariant::fromValue(line)};
    state.penColor = color;
    state.penWidth = width;
    return state;
}

// A null pixmap may be passed too; recordsWithoutItem_data() uses one to get a picture record that
// no item can be made from.
ItemState pictureState(const QPointF &pos, const QPixmap &picture)
{
    return {QStringLiteral("Pixmap"), pos, QVariant::fromValue(PngPicture(picture))};
}

// Every call builds a new path, so two equal results share no data and have to be compared point
// by point. lastY moves just the last point, which puts the difference at the very end of the
// path.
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
    // A QPixmap made from a size alone has undefined contents until it is filled, so the fill is
    // what makes two of these comparable.
    QPixmap picture(size);
    picture.fill(color);
    return picture;
}

// Keeps the snapshot's own order, topmost item first, so that a test can check stacking by kind
// alone.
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

// What a fresh walk of the whole scene gives, without reusing any record.
BoardSnapshot freshSnapshot(const QGraphicsScene &scene)
{
    // Nothing is carried over between calls here, which makes the result the yardstick for what
    // SceneSnapshots returns from its kept records.
    return takeSnapshot(scene);
}

} // namespace

using SceneChange = std::function<void(QGraphicsScene &, QList<QGraphicsItem *> &)>;
// Allows a row of test data to carry the edit itself as a function. The item list is passed by
// reference so that an edit which deletes an item can take its pointer out of the list as well.
Q_DECLARE_METATYPE(SceneChange)

class tst_History : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. A slot whose name ends in _data is
    // not a test: it fills the rows for the test it is named after, which then runs once per row.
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

    // Qt Test calls init() before and cleanup() after every test function, and for every row of
    // one with data, so no test sees the board or the history of another.
    void init();
    void cleanup();
    void freshBoardHasNothingToUndo();
    void firstGestureUndoes_data();
    void firstGestureUndoes();
    void openedBoardIsTheFirstStep();
    void gestureIsOneStep_data();
    void gestureIsOneStep();
    void gestureThatChangesNothingRecordsNothing();
    void tenGesturesAreTenSteps();
    void typingIsOneStepApartFromTheStroke();
    void lineMenuChoiceIsAStep();
    void undoKeepsWhatItDoesNotUndo();
    void loadedNoteTextSurvivesUndo();
    void undoDuringNoteDragTakesBackTheDrag();
    void labelTellsTheTruth();
    void undoBackToSavedBoardIsUnmodified();
    void typingAfterSavingIsAStepOfItsOwn();
    void undoAndRedoMarkModified();
    void onlyNewSnapshotEmptiesRedo();
    void undoOfOverlappingNotesAddsNoSnapshot();
    void clearHistoryStartsFromTheBoardAsItIs();

private:
    // Checks inside this helper return from the helper alone when they fail; the calling test is
    // marked as failed but carries on.
    void typeIntoNote(StickyNoteItem *note, const QString &text);
    QPoint middleOf(const QGraphicsItem *item) const;

    // The board under test with the helpers that click and drag on it. It lives from init() to
    // cleanup(), so item pointers obtained through it must not outlive one test.
    std::unique_ptr<BoardDriver> d;
};

// QMetaType::fromName() finds only types registered by then, so the lookup by name comes before
// this function itself uses the type. The second check makes sure that the name stands for the
// type StrokeRecord is an alias of.
void tst_History::strokeRecordTypeRegistered()
{
    const QMetaType type = QMetaType::fromName("std::pair<QPainterPath,QColor>");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<StrokeRecord>());
}

// Each row differs from its partner in one property at most, so a failing row names the property
// that the comparison got wrong.
void tst_History::sameSnapshot_data()
{
    QTest::addColumn<BoardSnapshot>("a");
    QTest::addColumn<BoardSnapshot>("b");
    QTest::addColumn<bool>("same");

    const QPointF at(300, 200);
    const QPixmap picture = filled(QSize(40, 30), Qt::red);
    QImage oneDot = picture.toImage();
    // (39, 29) is the last pixel of a 40 by 30 image. A comparison that stopped early or looked at
    // samples only would miss it.
    oneDot.setPixelColor(39, 29, Qt::blue);
    const QLineF line(0, 0, 120, 80);

    QTest::newRow("both empty") << BoardSnapshot{} << BoardSnapshot{} << true;
    QTest::newRow("one more item") << BoardSnapshot{noteState(at)} << BoardSnapshot{} << false;
    QTest::newRow("same items")
        << BoardSnapshot{noteState(at), lineState(at, line), strokeState(at, zigzag())}
        << BoardSnapshot{noteState(at), lineState(at, line), strokeState(at, zigzag())} << true;
    // Same two notes at the same place, in swapped order: the order of the records stands for the
    // stacking and so counts as content.
    QTest::newRow("other stacking")
        << BoardSnapshot{noteState(at, StickyNoteItem::Red), noteState(at, StickyNoteItem::Blue)}
        << BoardSnapshot{noteState(at, StickyNoteItem::Blue), noteState(at, StickyNoteItem::Red)} << false;
    // Only the spelling of the kind is changed, to show that kinds are compared with regard to
    // case.
    QTest::newRow("kind spelled otherwise")
        << BoardSnapshot{noteState(at)}
        << BoardSnapshot{[&] {
               ItemState state = noteState(at);
               state.type = QStringLiteral("stickynote");
               return state;
           }()}
        << false;
    // Coordinates are compared with a relative tolerance of one part in 1e12, as Qt does for
    // points. At x = 300 that allows about 3e-10, so a shift of 1e-11 is still the same place.
    QTest::newRow("position within rounding")
        << BoardSnapshot{noteState(at)} << BoardSnapshot{noteState(at + QPointF(1e-11, 0))} << true;
    QTest::newRow("position moved a hundredth")
        << BoardSnapshot{noteState(at)} << BoardSnapshot{noteState(at + QPointF(0.01, 0))} << false;
    // A relative tolerance shrinks to nothing at zero, so an absolute limit of 1e-12 applies
    // there: 5e-13 passes, while 1e-11, which was fine at x = 300, does not.
    QTest::newRow("at zero, within 1e-12")
        << BoardSnapshot{noteState(QPointF(0, 50))} << BoardSnapshot{noteState(QPointF(5e-13, 50))} << true;
    QTest::newRow("at zero, beyond 1e-12")
        << BoardSnapshot{noteState(QPointF(0, 50))} << BoardSnapshot{noteState(QPointF(1e-11, 50))} << false;
    // The two paths are separate objects with equal points, so the comparison cannot rest on
    // shared data.
    QTest::newRow("stroke paths built apart")
        << BoardSnapshot{strokeState(at, zigzag())} << BoardSnapshot{strokeState(at, zigzag())} << true;
    QTest::newRow("stroke point moved")
        << BoardSnapshot{strokeState(at, zigzag())} << BoardSnapshot{strokeState(at, zigzag(21))} << false;
    // QColor(0, 0, 1) is the smallest step away from black that eight bits per channel can hold;
    // colours get no tolerance.
    QTest::newRow("stroke colour")
        << BoardSnapshot{strokeState(at, zigzag(), Qt::black)}
        << BoardSnapshot{strokeState(at, zigzag(), QColor(0, 0, 1))} << false;
    QTest::newRow("stroke width")
        << BoardSnapshot{strokeState(at, zigzag(), Qt::black, 2)}
        << BoardSnapshot{strokeState(at, zigzag(), Qt::black, 5)} << false;
    QTest::newRow("note colour")
        << BoardSnapshot{noteState(at, StickyNoteItem::Yellow)}
        << BoardSnapshot{noteState(at, StickyNoteItem::Gray)} << false;
    // The texts differ in one accent only, which must not be folded away by the comparison.
    QTest::newRow("note text")
        << BoardSnapshot{noteState(at, StickyNoteItem::Yellow, QStringLiteral("Niño"))}
        << BoardSnapshot{noteState(at, StickyNoteItem::Yellow, QStringLiteral("Nino"))} << false;
    // The end point has y = 80, where the relative tolerance allows about 8e-11, so 1e-12 is lost
    // in rounding. The next row moves it by a whole unit.
    QTest::newRow("line end within rounding")
        << BoardSnapshot{lineState(at, line)}
        << BoardSnapshot{lineState(at, QLineF(line.p1(), line.p2() + QPointF(0, 1e-12)))} << true;
    QTest::newRow("line end moved")
        << BoardSnapshot{lineState(at, line)}
        << BoardSnapshot{lineState(at, QLineF(line.p1(), line.p2() + QPointF(0, 1)))} << false;
    QTest::newRow("line colour")
        << BoardSnapshot{lineState(at, line, Qt::black)} << BoardSnapshot{lineState(at, line, Qt::red)} << false;
    QTest::newRow("line width")
        << BoardSnapshot{lineState(at, line, Qt::red, 2)} << BoardSnapshot{lineState(at, line, Qt::red, 9)} << false;
    QTest::newRow("shared picture")
        << BoardSnapshot{pictureState(at, picture)} << BoardSnapshot{pictureState(at, picture)} << true;
    // The second picture is painted anew, so the two have no data in common and only their pixels
    // can show that they are equal.
    QTest::newRow("pictures with equal pixels")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, filled(QSize(40, 30), Qt::red))} << true;
    QTest::newRow("picture one pixel off")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, QPixmap::fromImage(oneDot))} << false;
    // 40 by 30 and 30 by 40 both make 1200 red pixels. Only the dimensions tell these two apart.
    QTest::newRow("picture other size")
        << BoardSnapshot{pictureState(at, picture)}
        << BoardSnapshot{pictureState(at, filled(QSize(30, 40), Qt::red))} << false;
}

// The leading :: is needed: inside the class the plain name means this test slot and hides the
// free function of the same name.
void tst_History::sameSnapshot()
{
    QFETCH(BoardSnapshot, a);
    QFETCH(BoardSnapshot, b);
    QFETCH(bool, same);
    QCOMPARE(::sameSnapshot(a, b), same);
    // Swapped arguments must give the same answer, which matters most for the row where one
    // snapshot is longer than the other.
    QCOMPARE(::sameSnapshot(b, a), same);
}

// The items are added from the bottom up and the snapshot lists them from the top down, so the
// expected list is the reverse of the order of insertion. Besides the order, this checks that
// every recorded property is read from the item, by giving each one a value of its own.
void tst_History::snapshotOfScene()
{
    QGraphicsScene scene;
    const QPixmap picture = filled(QSize(64, 48), Qt::green);
    auto *image = new ResizablePixmapItem(picture);
    image->setPos(10, 10);
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    stroke->setColor(Qt::red);
    stroke->setWidth(4);
    stroke->setPos(5, 5);
    auto *note = new StickyNoteItem;
    note->setNoteColor(StickyNoteItem::Blue);
    note->setText(QStringLiteral("Repaso"));
    note->setPos(100, 100);
    auto *arrow = new ArrowLineItem(QPointF(0, 0), QPointF(50, 50));
    arrow->setColor(Qt::darkGreen);
    arrow->setWidth(9);
    arrow->setPos(7, 7);
    // The casts give the braced list a single element type; without them the range-based for could
    // not deduce one from four different pointer types. The scene owns the items once they are
    // added.
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(image), static_cast<QGraphicsItem *>(stroke),
                                static_cast<QGraphicsItem *>(note), static_cast<QGraphicsItem *>(arrow)}) {
        scene.addItem(item);
    }
    // A plain rectangle is not a kind of board item. It must leave no record, so the snapshot has
    // four entries for five items.
    scene.addRect(0, 0, 500, 500)->setZValue(3);

    const BoardSnapshot snapshot = takeSnapshot(scene);
    QCOMPARE(kinds(snapshot), QStringList({"ArrowLine", "StickyNote", "FreeDraw", "Pixmap"}));
    const BoardSnapshot expected = {lineState(QPointF(7, 7), QLineF(0, 0, 50, 50), Qt::darkGreen, 9),
                                    noteState(QPointF(100, 100), StickyNoteItem::Blue, QStringLiteral("Repaso")),
                                    strokeState(QPointF(5, 5), zigzag(), Qt::red, 4),
                                    pictureState(QPointF(10, 10), picture)};
    QVERIFY(::sameSnapshot(snapshot, expected));
}

// Takes a scene apart and builds it again from its own snapshot, then compares it both by records
// and by the summaries of the test helpers. Three notes of one kind are included because their
// order cannot be told from the kind.
void tst_History::rebuildKeepsRecordedStacking()
{
    QGraphicsScene scene;
    for (auto color : {StickyNoteItem::Red, StickyNoteItem::Blue, StickyNoteItem::Pink}) {
        auto *note = new StickyNoteItem;
        note->setNoteColor(color);
        // The line break and the letters outside ASCII check that text survives the trip through
        // the record unchanged.
        note->setText(QStringLiteral("Nota %1\n¿Cuántos años?").arg(int(color)));
        note->setPos(40 * int(color), 30 * int(color));
        scene.addItem(note);
    }
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    stroke->setWidth(7);
    scene.addItem(stroke);
    auto *arrow = new ArrowLineItem(QPointF(5, 5), QPointF(90, 40));
    arrow->setColor(Qt::blue);
    arrow->setWidth(5);
    scene.addItem(arrow);
    scene.addItem(new ResizablePixmapItem(filled(QSize(20, 20), Qt::gray)));
    scene.addRect(0, 0, 10, 10);
    const BoardSnapshot recorded = takeSnapshot(scene);
    // Both the records and the summaries have to be taken before the rebuild, since it replaces
    // the items. The pointers note, stroke and arrow are not to be used after it.
    const QStringList shown = boardSummaries(scene);

    rebuildScene(scene, recorded);
    QVERIFY(::sameSnapshot(takeSnapshot(scene), recorded));
    // Text, pens and stacking come back as they were; the foreign rectangle is gone with the rest.
    QStringList withoutForeign = shown;
    // This is the summary of the rectangle added above. Were it not removed, the lists would
    // differ by the one item that has no record.
    withoutForeign.removeAll(QStringLiteral("z0 (0,0) other"));
    QCOMPARE(boardSummaries(scene), withoutForeign);
}

void tst_History::snapshotFollowsStackingChanges_data()
{
    // The edits run later, in snapshotFollowsStackingChanges(), on a scene whose first snapshot
    // has already been taken.
    QTest::addColumn<SceneChange>("change");

    // The scene holds, bottom-most first: note, stroke, line and picture, twice over.
    QTest::newRow("moved") << SceneChange([](QGraphicsScene &, QList<QGraphicsItem *> &items) {
        items[2]->setPos(55, 55);
    });
    // All items start with Z 1, so 4 takes the bottom-most one to the very top.
    QTest::newRow("lifted") << SceneChange([](QGraphicsScene &, QList<QGraphicsItem *> &items) {
        items[0]->setZValue(4);
    });
    // Puts the second note directly below the first without touching any position or Z value, so
    // neither of those can be used to notice the change.
    QTest::newRow("stacked before its sibling") << SceneChange([](QGraphicsScene &, QList<QGraphicsItem *> &items) {
        items[4]->stackBefore(items[0]);
    });
    // removeItem() hands the item back to the caller, which makes adding it again valid. It
    // returns at the same address but now above its equals, as the last one added.
    QTest::newRow("removed and added again") << SceneChange([](QGraphicsScene &scene, QList<QGraphicsItem *> &items) {
        scene.removeItem(items[1]);
        scene.addItem(items[1]);
    });
    for (int i = 0; i < 4; ++i) {
        const char *kind[] = {"note", "stroke", "line", "picture"};
        // The index is captured by value because the function runs long after this loop has ended.
        // takeAt() drops the pointer from the list before the item is deleted, so no dangling one
        // stays behind.
        QTest::addRow("%s deleted", kind[i]) << SceneChange([i](QGraphicsScene &, QList<QGraphicsItem *> &items) {
            delete items.takeAt(i);
        });
        // The new item may well get the deleted one's address.
        QTest::addRow("%s deleted and one alike added", kind[i])
            << SceneChange([i](QGraphicsScene &scene, QList<QGraphicsItem *> &items) {
                   // The record has to be read while the item still exists; the new item is built
                   // from it after the deletion.
                   const ItemState record = recordOf(items[i], boardItemKind(items[i]));
                   delete items.takeAt(i);
                   QGraphicsItem *again = itemFromState(record);
                   // The shift by 3 makes the new item differ from the deleted one. A record still
                   // kept under a reused address would show the old position and fail the
                   // comparison.
                   again->moveBy(3, 0);
                   scene.addItem(again);
               });
    }
    // The first note becomes a child of the second stroke. It leaves the top level and is stacked
    // with its parent from then on, while its Z value and its own position stay the same.
    QTest::newRow("put into another") << SceneChange([](QGraphicsScene &, QList<QGraphicsItem *> &items) {
        items[0]->setParentItem(items[5]);
    });
    // The note goes from Z 1 to 4 and then to 0, and a second SceneSnapshots looks at the scene in
    // between. That look must not use up the news of the change for the object under test.
    QTest::newRow("lowered after a snapshot of the lifted")
        << SceneChange([](QGraphicsScene &scene, QList<QGraphicsItem *> &items) {
               items[4]->setZValue(4);
               SceneSnapshots(&scene).take();
               items[4]->setZValue(0);
           });
}

// Fills the kept records with a first take, applies the edit, and then requires the next take to
// equal a walk from scratch. No event loop pass lies between edit and take, so the scene's
// changed() signal has not been sent yet and cannot be what the result depends on.
void tst_History::snapshotFollowsStackingChanges()
{
    QFETCH(SceneChange, change);
    QGraphicsScene scene;
    QList<QGraphicsItem *> items;
    // The two rounds give twins that differ slightly: notes at x 0 and 10, strokes at y 0 and 10,
    // lines ending at y 0 and 10, pictures 10 and 11 high. Mixing up two items of a kind therefore
    // shows in the comparison.
    for (int i = 0; i < 2; ++i) {
        auto *note = new StickyNoteItem;
        note->setPos(10 * i, 0);
        auto *stroke = new FreeDrawItem;
        stroke->updatePath(zigzag());
        stroke->setPos(0, 10 * i);
        auto *arrow = new ArrowLineItem(QPointF(0, 0), QPointF(40, 10 * i));
        auto *picture = new ResizablePixmapItem(filled(QSize(20, 10 + i), Qt::gray));
        // All of one Z value, so that the order among them is the order they were added in.
        for (QGraphicsItem *item : std::initializer_list<QGraphicsItem *>{note, stroke, arrow, picture}) {
            item->setZValue(1);
            scene.addItem(item);
            items << item;
        }
    }
    SceneSnapshots snapshots(&scene);
    // The result is not needed; the call is there to fill the records that the next take may
    // reuse.
    snapshots.take();

    change(scene, items);

    const BoardSnapshot sorted = freshSnapshot(scene);
    QVERIFY(::sameSnapshot(snapshots.take(), sorted));
    // Taken again with nothing changed in between, to check that the first take after the edit
    // also left the kept records in order.
    QVERIFY(::sameSnapshot(snapshots.take(), sorted));
}

void tst_History::unchangedRecordsReusedOnlyWhileTrue_data()
{
    // The numbers select a case of the switch in the test. 0 has no case there and so leaves the
    // scene alone.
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
    QTest::newRow("note text") << 9;
    QTest::newRow("stroke width") << 10;
    QTest::newRow("line colour") << 11;
    QTest::newRow("line width") << 12;
}

// A snapshot keeps the records of items that did not change.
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
    SceneSnapshots snapshots(&scene);
    // Kept as a copy of the state before the edit. It is compared with the later snapshot below,
    // so reusing records must not alter it.
    const BoardSnapshot before = snapshots.take();

    switch (change) {
    case 1:
        note->setPos(43, 41);
        break;
    case 2:
        // The same shape in a newly built path. The item is written to but nothing recorded
        // changes, so this counts as unchanged, like case 0.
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
        // The copy shares its pixels with the item until fill() detaches it, so the item changes
        // only with setPixmap(). The size stays 30 by 20, which leaves the pixels as the only
        // difference.
        QPixmap painted = picture->pixmap();
        painted.fill(Qt::blue);
        picture->setPixmap(painted);
        break;
    }
    case 9:
        note->setText(QStringLiteral("Jalapeño"));
        break;
    case 10:
        stroke->setWidth(6);
        break;
    case 11:
        arrow->setColor(Qt::red);
        break;
    case 12:
        arrow->setWidth(9);
        break;
    }

    const BoardSnapshot after = snapshots.take();
    // Taken directly from the items after the edit. A kept record that was reused although its
    // item changed would differ from it.
    const BoardSnapshot expected = freshSnapshot(scene);
    QCOMPARE(after.size(), expected.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        QVERIFY2(::sameItemState(after.at(i), expected.at(i)), qPrintable(after.at(i).type));
        // Exact, beyond the fuzzy comparison of positions (QCOMPARE's included).
        QVERIFY(after.at(i).pos.x() == expected.at(i).pos.x());
    }
    // Told apart from the snapshot before exactly when something changed, both ways round.
    const bool unchanged = change == 0 || change == 2;
    // SceneSnapshots::same() and the free sameSnapshot() have to agree, in both directions: equal
    // for cases 0 and 2, different for the rest.
    QCOMPARE(snapshots.same(after, before), unchanged);
    QCOMPARE(snapshots.same(before, after), unchanged);
    QCOMPARE(::sameSnapshot(after, before), unchanged);
    // A further take without a change must count as the same, or an idle report of the scene would
    // look like a new step.
    QVERIFY(snapshots.same(snapshots.take(), after));
}

// Records that cannot become an item: a kind that does not exist, a kind in the wrong case, and a
// picture without pixels.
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
    // The answer to such a record is a null pointer, so code that rebuilds from records of unsure
    // origin has to check for it before adding the item to a scene.
    QCOMPARE(itemFromState(state), nullptr);
}

void tst_History::init()
{
    d = std::make_unique<BoardDriver>();
    // Mouse events need a window that is on screen. When this check fails, Qt Test skips the body
    // of the test, so the tests need not check it again.
    QVERIFY(d->exposed());
}

void tst_History::cleanup()
{
    // Destroys the board before the next init() makes another, so that two boards do not exist
    // side by side.
    d.reset();
}

// Clicks into the note's text, selects it all and types text over it, one key per pass of the
// event loop, so that the scene reports every key on its own.
void tst_History::typeIntoNote(StickyNoteItem *note, const QString &text)
{
    // Key presses reach the text only in the active window with focus, so the window is activated
    // and waited for before the click.
    d->board->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d->board.get()));
    // Text is clicked into with the cursor tool; any other tool would act on top of the note.
    d->click("ModoCursor");
    // (30, 20) is in the note's own coordinates, close to its upper left corner where the text is.
    // It goes through the scene to the viewport, so it is right wherever the note lies.
    d->clickAt(d->viewportPoint(note->mapToScene(QPointF(30, 20))));
    // With everything selected, the first typed letter replaces the old text, so the final text
    // equals the argument exactly.
    QTest::keyClick(d->view(), Qt::Key_A, Qt::ControlModifier);
    // Key by key as text, which also carries the letters that have no key code of their own.
    for (const QChar character : text) {
        // The last argument is a delay of 1 ms, spent in the event loop before the key is sent.
        // This is what gives the scene its turn to report the key before.
        QTest::sendKeyEvent(QTest::Press, d->view(), Qt::Key_unknown, QString(character), {}, 1);
        QTest::sendKeyEvent(QTest::Release, d->view(), Qt::Key_unknown, QString(character), {});
    }
    QCOMPARE(note->getText(), text);
}

// A note is taken by its middle; its text, near its corner, would take the press for editing.
QPoint tst_History::middleOf(const QGraphicsItem *item) const
{
    return d->viewportPoint(item->sceneBoundingRect().center());
}

void tst_History::freshBoardHasNothingToUndo()
{
    // Both buttons are pressed with nothing to go to. Neither may add items, mark the board as
    // modified or change its label.
    d->click("ModoDeshacer");
    d->click("ModoRehacer");
    QVERIFY(d->scene()->items().isEmpty());
    QVERIFY(!d->board->isModified());
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Pizarra1.trbx"));
}

void tst_History::firstGestureUndoes_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::newRow("note") << QByteArray("ModoPostIt");
    QTest::newRow("stroke") << QByteArray("ModoLapiz");
    QTest::newRow("line") << QByteArray("ModoLinea");
}

// The empty board is the first step: the first thing put on it goes with one undo, and comes back.
void tst_History::firstGestureUndoes()
{
    QFETCH(QByteArray, tool);
    d->click(tool.constData());
    // The same drag serves all three tools. With the note tool too it leaves exactly one item,
    // which the size check below confirms.
    d->drag(QPoint(300, 300), {QPoint(340, 320), QPoint(400, 360)});
    const QStringList drawn = boardSummaries(*d->scene());
    QCOMPARE(drawn.size(), 1);

    d->click("ModoDeshacer");
    QVERIFY(boardSummaries(*d->scene()).isEmpty());
    // One undo more than there are steps. It must stay on the empty board and not move past it,
    // otherwise the single redo below would not bring the item back.
    d->click("ModoDeshacer");
    QVERIFY(boardSummaries(*d->scene()).isEmpty());
    d->click("ModoRehacer");
    QCOMPARE(boardSummaries(*d->scene()).size(), 1);
}

// An opened board is where its history starts: undo goes back to it and no further.
void tst_History::openedBoardIsTheFirstStep()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Nota.tbrx"));
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    // The file holds only the note. The stroke drawn after it exists on the board alone and has to
    // vanish when the file is loaded.
    QVERIFY(d->board->writeBoardFile(path));
    d->click("ModoLapiz");
    d->drag(QPoint(600, 300), {QPoint(640, 320), QPoint(700, 360)});

    d->board->loadBoard(path);
    // Lets the report caused by loading arrive before the drawing starts. That report must not add
    // a step, or undo could go back beyond the opened board.
    letSceneReport();
    d->click("ModoLapiz");
    d->drag(QPoint(600, 300), {QPoint(640, 320), QPoint(700, 360)});
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    // There is one step to undo, so the second and third click must do nothing; in particular they
    // must not bring back the board as it was before loading.
    for (int i = 0; i < 3; ++i)
        d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 0);
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Nota.tbrx"));
}

// Names beginning with Modo are buttons to press. The others, note, line, picture and handle, tell
// the test what to grab with the cursor tool.
void tst_History::gestureIsOneStep_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<int>("moves");

    QTest::newRow("stroke of 300 moves") << QByteArray("ModoLapiz") << 300;
    QTest::newRow("line stretched in 40 moves") << QByteArray("ModoLinea") << 40;
    QTest::newRow("note dragged in 50 moves") << QByteArray("note") << 50;
    QTest::newRow("line dragged in 30 moves") << QByteArray("line") << 30;
    QTest::newRow("picture dragged in 30 moves") << QByteArray("picture") << 30;
    QTest::newRow("picture resized by its corner in 30 moves") << QByteArray("handle") << 30;
    QTest::newRow("eraser dragged across two notes") << QByteArray("ModoBorrador") << 30;
}

// Undo after a gesture puts the board back as it was before it, and redo brings the gesture back.
void tst_History::gestureIsOneStep()
{
    QFETCH(QByteArray, tool);
    QFETCH(int, moves);

    // Something to go back to: two notes and a line and a picture, put there step by step.
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    // A second note far from the first, so that the eraser row has two items to remove in one
    // drag.
    d->clickAt(QPoint(550, 150));
    d->click("ModoLinea");
    d->drag(QPoint(300, 560), {QPoint(420, 600)});
    // The picture is put into the scene by hand, so its step comes from the scene's report of the
    // change and not from a gesture.
    auto *picture = new ResizablePixmapItem(filled(QSize(120, 80), Qt::darkGreen));
    picture->setPos(d->scenePoint(QPoint(850, 450)));
    d->scene()->addItem(picture);
    d->click("ModoCursor");
    QTRY_COMPARE(d->itemsOf<ResizablePixmapItem>().size(), 1);
    d->clickAt(QPoint(1100, 650));
    const QStringList before = boardSummaries(*d->scene());

    QPoint from(700, 450);
    if (tool == "note")
        from = middleOf(d->itemsOf<StickyNoteItem>().first());
    else if (tool == "line")
        from = d->viewportPoint(d->itemsOf<ArrowLineItem>().first()->line().center());
    else if (tool == "picture")
        from = middleOf(picture);
    else if (tool == "handle") {
        // The picture has to be selected first, and the check below makes sure it is. The press
        // then lands 16 units inside its bottom right corner, on the handle, so that the drag
        // resizes it instead of moving it.
        d->clickAt(middleOf(picture));
        QVERIFY(picture->isSelected());
        from = d->viewportPoint(picture->sceneBoundingRect().bottomRight() - QPointF(16, 16));
    } else if (tool == "ModoBorrador") {
        // The eraser starts at (100, 100) and advances by (25, 10) per move. After 30 moves it is
        // at (850, 400), having crossed both notes. The other gestures go one pixel to the right
        // per move and waver by up to 6 pixels in height.
        from = QPoint(100, 100);
        d->click(tool.constData());
    } else {
        d->click(tool.constData());
    }
    QList<QPoint> path;
    for (int i = 1; i <= moves; ++i)
        path << from + (tool == "ModoBorrador" ? QPoint(25 * i, 10 * i) : QPoint(i, i % 7));
    d->drag(from, path);
    const QStringList after = boardSummaries(*d->scene());
    // Without this check, a gesture that missed its target would leave undo to take back the step
    // before, and the failure would point to the wrong place.
    QVERIFY(after != before);

    d->click("ModoDeshacer");
    // Here the summaries are compared whole, Z values included, so undo must restore the stacking
    // as well as the items.
    QCOMPARE(boardSummaries(*d->scene()), before);
    d->click("ModoRehacer");
    // Cuts the first word, which holds the Z value, from each summary: "z0 (0,0) other" becomes
    // "(0,0) other". The order of the list is kept and still compared.
    const auto withoutZ = [](QStringList summaries) {
        // The rebuilt items have their kinds' own Z values; the rest must match.
        for (QString &summary : summaries)
            summary = summary.section(QLatin1Char(' '), 1);
        return summaries;
    };
    QCOMPARE(withoutZ(boardSummaries(*d->scene())), withoutZ(after));
}

void tst_History::gestureThatChangesNothingRecordsNothing()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    d->clickAt(QPoint(550, 150));
    // Creates a step to redo. Whether it is still there at the end is how the test detects that
    // something was recorded in between.
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);

    // A drag on empty board, a click on a note and an eraser drag over nothing leave redo alone.
    d->click("ModoCursor");
    d->drag(QPoint(700, 500), {QPoint(750, 520), QPoint(800, 560)});
    d->clickAt(QPoint(300, 300));
    d->click("ModoBorrador");
    d->drag(QPoint(700, 500), {QPoint(750, 520)});
    // Had one of the gestures above been stored as a step, redo would be empty by now and the
    // count would stay at 1.
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
}

void tst_History::tenGesturesAreTenSteps()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 100));
    StickyNoteItem *note = d->itemsOf<StickyNoteItem>().first();
    const QPointF start = note->pos();
    d->click("ModoCursor");
    // Twelve drags of three moves each, ten pixels to the right every time.
    for (int i = 0; i < 12; ++i) {
        // The note is looked up afresh for every drag and not kept, as items may be replaced when
        // the history moves.
        note = d->itemsOf<StickyNoteItem>().first();
        const QPoint grip = middleOf(note);
        d->drag(grip, {grip + QPoint(4, 0), grip + QPoint(7, 0), grip + QPoint(10, 0)});
    }
    // Counts how many drags are in effect from the distance to the start: a note 20 units to the
    // right gives 2. Rounding absorbs small errors from the mapping between viewport and scene.
    const auto drags = [&] { return qRound((d->itemsOf<StickyNoteItem>().first()->pos().x() - start.x()) / 10); };
    QCOMPARE(drags(), 12);
    // The last ten drags can be taken back, and no more.
    for (int i = 0; i < 12; ++i)
        d->click("ModoDeshacer");
    // Twelve undo clicks take back ten drags and the last two do nothing, so 12 - 10 = 2 remain.
    // The note itself, an older step, can no longer be undone. The twelve redo clicks go back up
    // to 12 in the same way.
    QCOMPARE(drags(), 2);
    for (int i = 0; i < 12; ++i)
        d->click("ModoRehacer");
    QCOMPARE(drags(), 12);
}

void tst_History::typingIsOneStepApartFromTheStroke()
{
    // Typed with one scene report per key, this would fill more steps than the history holds if
    // each letter were recorded as a step of its own.
    const QString sentence = QStringLiteral("Niño, café, jalapeño: ¿Cuántos años?");
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    StickyNoteItem *note = d->itemsOf<StickyNoteItem>().first();
    typeIntoNote(note, sentence);

    d->click("ModoLapiz");
    d->drag(QPoint(700, 400), {QPoint(720, 410), QPoint(760, 430)});
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);

    // The first undo takes only the stroke and leaves the text whole; the second takes back the
    // entire sentence at once, down to the note's initial text.
    d->click("ModoDeshacer");
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->getText(), sentence);
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->getText(), QStringLiteral("Agregar texto..."));
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->getText(), sentence);
}

void tst_History::lineMenuChoiceIsAStep()
{
    d->click("ModoLinea");
    d->drag(QPoint(300, 300), {QPoint(500, 380)});
    ArrowLineItem *line = d->itemsOf<ArrowLineItem>().first();
    d->click("ModoPostIt");
    d->clickAt(QPoint(700, 150));
    // The line and the note have already marked the board as modified. Clearing the flag here
    // means that only the menu choice can set it again.
    d->board->setModified(false);

    // The answer is arranged before the menu is opened, so that it is ready at the moment the menu
    // shows.
    whenMenuShown([](QMenu *menu) { clickMenuEntry(menu, QStringLiteral("Rojo")); });
    openContextMenu(*d->view(), line->line().center());
    QCOMPARE(line->pen().color(), QColor(Qt::red));
    // Waits instead of checking once, because the change is noticed in a later pass of the event
    // loop, when the scene reports it.
    QTRY_VERIFY(d->board->isModified());

    // The choice is a step of its own: undo takes back the colour, not the note.
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    QCOMPARE(d->itemsOf<ArrowLineItem>().first()->pen().color(), QColor(Qt::black));
}

// The items get colours, widths and text that differ from the defaults, so anything undo failed to
// restore would fall back to a default and show in the summaries.
void tst_History::undoKeepsWhatItDoesNotUndo()
{
    auto *note = new StickyNoteItem;
    note->setNoteColor(StickyNoteItem::Blue);
    note->setText(QStringLiteral("Repaso"));
    note->setPos(d->scenePoint(QPoint(100, 100)));
    auto *arrow = new ArrowLineItem(d->scenePoint(QPoint(500, 200)), d->scenePoint(QPoint(700, 260)));
    arrow->setColor(Qt::red);
    arrow->setWidth(9);
    auto *stroke = new FreeDrawItem;
    stroke->updatePath(zigzag());
    stroke->setColor(Qt::red);
    stroke->setWidth(5);
    stroke->setPos(d->scenePoint(QPoint(500, 500)));
    for (QGraphicsItem *item : {static_cast<QGraphicsItem *>(note), static_cast<QGraphicsItem *>(arrow),
                                static_cast<QGraphicsItem *>(stroke)}) {
        d->scene()->addItem(item);
    }
    // Makes the three items a step of their own. Without this pass they could end up in one step
    // with the note clicked below, and undo would take them away with it.
    letSceneReport();
    const QStringList before = boardSummaries(*d->scene());
    d->click("ModoPostIt");
    d->clickAt(QPoint(700, 380));
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->click("ModoDeshacer");
    QCOMPARE(boardSummaries(*d->scene()), before);
    // value(0) gives a null pointer if no line is left. The comparison of summaries before it has
    // already made sure that there is one.
    const ArrowLineItem *line = d->itemsOf<ArrowLineItem>().value(0);
    QCOMPARE(line->pen().color(), QColor(Qt::red));
    QCOMPARE(line->pen().width(), 9);
    // The tool stays as it was.
    QVERIFY(d->button("ModoPostIt")->isChecked());
}

void tst_History::loadedNoteTextSurvivesUndo()
{
    d->board->loadBoard(QFINDTESTDATA("data/golden.tbrx"));
    const QStringList loaded = boardSummaries(*d->scene());
    // Guards against a file that loads as an empty board, for which the final comparison would
    // hold without proving anything.
    QVERIFY(loaded.join('\n').contains(QStringLiteral("Plan de clase")));

    d->click("ModoLapiz");
    d->drag(QPoint(900, 600), {QPoint(920, 610), QPoint(940, 640)});
    d->click("ModoDeshacer");
    // Read from the file or rebuilt by undo, the items are the same as drawn by hand.
    QCOMPARE(boardSummaries(*d->scene()), loaded);
}

// The press is left without a release, so undo happens in the middle of the gesture. The steps so
// far are the first note, the second note and the unfinished drag; the first undo must remove just
// the drag.
void tst_History::undoDuringNoteDragTakesBackTheDrag()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    d->clickAt(QPoint(550, 150));
    StickyNoteItem *note = d->itemsOf<StickyNoteItem>().first();
    const QPointF start = note->pos();
    d->click("ModoCursor");
    const QPoint grip = middleOf(note);
    d->press(grip);
    d->move(grip + QPoint(20, 30));
    d->move(grip + QPoint(40, 60));

    // Reached from the keyboard with the button still held.
    QPushButton *undo = d->button("ModoDeshacer");
    // The space key presses a focused button without the mouse, so the drag on the view is still
    // open when undo runs.
    undo->setFocus();
    QTest::keyClick(undo, Qt::Key_Space);
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
    // The note is looked up again here because undo may have replaced it; the pointer from before
    // is not used any more.
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->pos(), start);

    // The gesture goes on after the board has been put back. These events must neither move a
    // restored note nor add a step.
    d->move(grip + QPoint(60, 80));
    d->release(grip + QPoint(60, 80));
    // Undo once more removes the second note: the drag left no step of its own.
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
}

void tst_History::labelTellsTheTruth()
{
    const auto home = freshHome();
    QTemporaryDir folder;
    // Saves under a new name through the dialog and checks that path and label follow. The answer
    // is set up before the button is clicked, so it is waiting when the dialog opens.
    const auto saveAs = [&](const QString &name) {
        answerNextDialog<QFileDialog>([&](QFileDialog *dialog) { typeIntoFileDialog(dialog, folder.filePath(name)); });
        d->click("GuardarComo");
        QCOMPARE(d->board->filePath(), folder.filePath(name));
        QCOMPARE(boardNameText(*d->board), name);
    };
    // The form the label has for a board with unsaved changes: the name, a star and the note in
    // brackets.
    const auto unsaved = [](const QString &name) { return name + QStringLiteral("* (Sin guardar)"); };
    // An empty board saved: the first stroke after it is a change all the same.
    saveAs(QStringLiteral("Vacia.tbrx"));
    d->click("ModoLapiz");
    d->drag(QPoint(300, 300), {QPoint(320, 310), QPoint(360, 330)});
    QCOMPARE(boardNameText(*d->board), unsaved("Vacia.tbrx"));

    saveAs(QStringLiteral("Clase.tbrx"));
    d->click("ModoLapiz");
    d->drag(QPoint(500, 300), {QPoint(520, 310), QPoint(560, 330)});
    QCOMPARE(boardNameText(*d->board), unsaved("Clase.tbrx"));
    // Clase.tbrx was saved with one stroke. Undoing the second lands on exactly that state, so the
    // star has to go again.
    d->click("ModoDeshacer");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Clase.tbrx"));

    // Saved with an undone step still waiting. Saving must not discard it: the redo that follows
    // brings the second stroke back and thereby leaves the state just saved.
    saveAs(QStringLiteral("Deshecha.tbrx"));
    d->click("ModoRehacer");
    QCOMPARE(boardNameText(*d->board), unsaved("Deshecha.tbrx"));

    // Opening is no change, nor are the scene's reports of the opened board.
    d->board->loadBoard(folder.filePath(QStringLiteral("Clase.tbrx")));
    letSceneReport();
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Clase.tbrx"));
    // One stroke and not two, since Clase.tbrx was written between them.
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
}

// Undo and redo mark the board by where they land: on the saved board or off it.
void tst_History::undoBackToSavedBoardIsUnmodified()
{
    const auto home = freshHome();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Repaso.tbrx"));
    const QString unsaved = QStringLiteral("Repaso.tbrx* (Sin guardar)");
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
    d->click("GuardarComo");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Repaso.tbrx"));

    d->click("ModoLapiz");
    d->drag(QPoint(600, 300), {QPoint(640, 320), QPoint(700, 360)});
    d->click("ModoLinea");
    d->drag(QPoint(600, 500), {QPoint(700, 560)});
    QCOMPARE(boardNameText(*d->board), unsaved);
    // The steps are empty board, note (saved), stroke, line. Undo goes to the stroke, still off
    // the saved one, then to the note, where the star disappears, and then to the empty board,
    // where it is back. Redo passes the same steps in the other direction.
    d->click("ModoDeshacer");
    QCOMPARE(boardNameText(*d->board), unsaved);
    d->click("ModoDeshacer");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Repaso.tbrx"));
    QVERIFY(!d->board->isModified());
    // Before the saved board is off it too.
    d->click("ModoDeshacer");
    QCOMPARE(boardNameText(*d->board), unsaved);
    d->click("ModoRehacer");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Repaso.tbrx"));
    d->click("ModoRehacer");
    QCOMPARE(boardNameText(*d->board), unsaved);

    // Once a new change replaces the undone steps, the saved board is only reached by drawing.
    d->click("ModoDeshacer");
    // The new note replaces the undone stroke and line as the step after the saved one. The saved
    // step itself stays known, so undo reaches it and redo leaves it.
    d->click("ModoPostIt");
    d->clickAt(QPoint(900, 150));
    d->click("ModoDeshacer");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Repaso.tbrx"));
    d->click("ModoRehacer");
    QCOMPARE(boardNameText(*d->board), unsaved);
}

// Typing into the note typed into just before saving does not change the saved step.
void tst_History::typingAfterSavingIsAStepOfItsOwn()
{
    const auto home = freshHome();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Notas.tbrx"));
    d->click("ModoPostIt");
    d->clickAt(QPoint(150, 150));
    StickyNoteItem *note = d->itemsOf<StickyNoteItem>().first();
    d->click("ModoCursor");
    typeIntoNote(note, QStringLiteral("Hola"));
    answerNextDialog<QFileDialog>([&](QFileDialog *dialog) { typeIntoFileDialog(dialog, path); });
    d->click("GuardarComo");
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Notas.tbrx"));

    // Typing in one note is normally gathered into one step. The save in between has to split it,
    // otherwise undo would skip "Hola" and go back to the note's initial text, and the saved state
    // would be lost.
    typeIntoNote(note, QStringLiteral("Adiós"));
    // Gives the scene its turn to report the last letter, which has had no pass of the event loop
    // after it.
    letSceneReport();
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Notas.tbrx* (Sin guardar)"));
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().first()->getText(), QStringLiteral("Hola"));
    QCOMPARE(boardNameText(*d->board), QStringLiteral("Notas.tbrx"));
}

void tst_History::undoAndRedoMarkModified()
{
    d->click("ModoPostIt");
    d->clickAt(QPoint(100, 120));
    d->clickAt(QPoint(500, 120));
    // The flag is cleared by hand before undo and again before redo, so each of the two has to set
    // it by itself.
    d->board->setModified(false);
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

    // Selecting changes nothing that a snapshot records.
    d->click("ModoCursor");
    // The click lands on the remaining note at (100, 120) and only selects it. Redo still works
    // afterwards, so the selection was not recorded.
    d->clickAt(QPoint(200, 200));
    QVERIFY(d->itemsOf<StickyNoteItem>().first()->isSelected());
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->click("ModoDeshacer");
    // The counterpart to the click: the same note is moved by (20, 30), which is a recorded
    // change. It empties redo, so the click on it below leaves one note.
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
    // From the top down, that is in the reverse order of the clicks. The fourth note, at (700,
    // 100), is the one that was undone.
    const BoardSnapshot threeNotes = {noteState(d->scenePoint(QPoint(200, 150))),
                                      noteState(d->scenePoint(QPoint(300, 250))),
                                      noteState(d->scenePoint(QPoint(400, 350)))};
    QVERIFY(::sameSnapshot(restored, threeNotes));

    // Had the board come back in another stacking, the scene's next report would have recorded
    // it as a change, emptied redo and left undo stuck on it.
    letSceneReport();
    // Redo brings back the fourth note, and two undos then lead from 4 to 2. Both directions move
    // one note per click only if no step was added in between.
    d->click("ModoRehacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 4);
    d->click("ModoDeshacer");
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
}

void tst_History::clearHistoryStartsFromTheBoardAsItIs()
{
    d->click("ModoPostIt");
    for (const QPoint at : {QPoint(100, 120), QPoint(450, 120), QPoint(100, 450)})
        d->clickAt(at);
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);

    d->board->setModified(false);
    // Drops the steps on both sides of the current one. The undone third note cannot be redone and
    // the first two cannot be undone, so the next two clicks change nothing and leave the board
    // unmodified.
    d->board->clearHistory();
    d->click("ModoRehacer");
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
    QVERIFY(!d->board->isModified());

    // The board as it was is the first step: the next change can be taken back to it.
    d->clickAt(QPoint(800, 120));
    QVERIFY(d->board->isModified());
    d->click("ModoDeshacer");
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 2);
}

// Creates the QApplication the board's widgets need and runs the slots. The test class is declared
// in a source file and not in a header, so its moc output has to be included after it.
QTEST_MAIN(tst_History)
#include "tst_history.moc"
