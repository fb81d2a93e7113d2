/*
 * Exercises a resizable picture item from two sides: plain calls to its geometry functions, and
 * synthetic mouse input sent through a scene or a shown view. Many cases are table driven, with a
 * data slot filling rows that the matching test fetches. The drag tests share one path: a picture
 * is placed and selected in a scene, a press point is computed inside both handle and picture, and
 * a press, move and release are sent before the item is inspected. Selection matters throughout,
 * because the same press resizes a selected picture but moves an unselected one.
 */
#include "board/items/imageplacement.h"
#include "scenetesting.h"
#include "board/items/picturememory.h"
#include "board/items/resizablepixmapitem.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

using Handle = ResizablePixmapItem::Handle;

namespace {

// Away from the scene's origin, so scene and item coordinates differ and a forgotten mapping shows
// up as a wrong result.
const QPointF itemPos(100, 100);

QPixmap solidPicture(const QSize &size, const QColor &color = Qt::red)
{
    // A QPixmap made from a size alone has undefined contents, so it must be filled before pixels
    // are compared.
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// Every pixel different from its neighbours, so any resampling shows.
QPixmap noisyPicture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // The fixed seed gives the same picture on every run. The bound is exclusive, so the random
    // part covers 24 bits and the top byte stays 0xff.
    QRandomGenerator generator(42);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, 0xff000000 | generator.bounded(0x1000000));
    }
    return QPixmap::fromImage(image);
}

// A point inside both the handle's square and the picture, where a press reaches the item.
QPointF pressPointOn(const ResizablePixmapItem &item, Handle handle)
{
    const QPointF centre = item.handleRect(handle).center();
    // QRect::center() works in integers: for 400 × 300 it gives (199, 149), not (200, 150). An
    // edge handle therefore gets a sideways step as well.
    const QPointF middle = item.pixmap().rect().center();
    // Each comparison pair yields -1, 0 or 1, the direction from the handle's centre towards the
    // middle. For Right the centre is (400, 150), so inward is (-1, -1) and the press lands at
    // (392, 142), still within the 32 wide square.
    const QPointF inward((middle.x() > centre.x()) - (middle.x() < centre.x()),
                         (middle.y() > centre.y()) - (middle.y() < centre.y()));
    return item.mapToScene(centre + inward * 8);
}

// Both points are in scene coordinates, and the whole distance is covered in one move. The start
// has to lie on the picture itself, since the parts of a handle outside the picture take no
// presses.
void drag(QGraphicsScene &scene, const QPointF &from, const QPointF &delta)
{
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, from, Qt::LeftButton, Qt::LeftButton, from);
    // A move is caused by no button, so the held left button appears only in the set of pressed
    // buttons. The release is the reverse: it names the left button and leaves none pressed.
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, from + delta, Qt::NoButton, Qt::LeftButton, from);
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseRelease, from + delta, Qt::LeftButton, Qt::NoButton, from);
}

// The scene owns the returned item and deletes it, so callers must neither delete it nor use it
// after the scene is gone. Placing and selecting happen here, before a caller attaches a signal
// spy, so the setup is not counted as a modification.
ResizablePixmapItem *addSelectedPicture(QGraphicsScene &scene, const QPixmap &pixmap)
{
    auto *item = new ResizablePixmapItem(pixmap);
    scene.addItem(item);
    item->setPos(itemPos);
    item->setSelected(true);
    return item;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data runs first and
// supplies rows to the slot of the same name, which then runs once per row.
class tst_ResizablePixmapItem : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void handleAt_data();
    void handleAt();
    void requestedResize_data();
    void requestedResize();
    void boundedResize_data();
    void boundedResize();
    void resizeByDragging_data();
    void resizeByDragging();
    void regrowingShowsSourceDetail();
    void pressOnHandleOfUnselectedPictureMovesIt();
    void handlesArePaintedWhileSelected();
    void handleCursors_data();
    void handleCursors();
    void centredPlacement_data();
    void centredPlacement();
};

void tst_ResizablePixmapItem::initialState()
{
    const QPixmap picture = solidPicture(QSize(400, 300));
    ResizablePixmapItem item(picture);
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges);
    QVERIFY(item.acceptHoverEvents());
    QCOMPARE(item.zValue(), 0.0);
    QCOMPARE(item.pixmap().size(), QSize(400, 300));
    QVERIFY(!item.hasCursor());
    QVERIFY(!item.QObject::parent());
    // Half a handle, 16, is added on every side: 400 + 2 × 16 = 432 and 300 + 2 × 16 = 332.
    // Without that margin the outer halves of the handles would lie outside the area the scene
    // repaints.
    QCOMPARE(item.boundingRect(), QRectF(-16, -16, 432, 332));
    // Handles stick out of the picture but only the picture takes presses.
    QCOMPARE(item.shape().boundingRect(), QRectF(0, 0, 400, 300));
    // None still yields a square, the one around the picture's origin, so a caller cannot use an
    // empty rectangle to detect that no handle was meant.
    QCOMPARE(item.handleRect(ResizablePixmapItem::None), QRectF(-16, -16, 32, 32));
    QCOMPARE(item.handleRect(ResizablePixmapItem::Right), QRectF(384, 134, 32, 32));
}

void tst_ResizablePixmapItem::handleAt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<Handle>("expected");

    const QSize large(400, 300);
    QTest::newRow("top left") << large << QPointF(0, 0) << ResizablePixmapItem::TopLeft;
    QTest::newRow("top") << large << QPointF(200, -15) << ResizablePixmapItem::Top;
    // The square of Top spans x from 184 to 216, and its edges count as inside. At 183.5 the point
    // is past TopLeft, which ends at 16, but not yet in Top.
    QTest::newRow("top, left edge of square") << large << QPointF(184, 0) << ResizablePixmapItem::Top;
    QTest::newRow("between top left and top") << large << QPointF(183.5, 0) << ResizablePixmapItem::None;
    QTest::newRow("top right") << large << QPointF(410, 10) << ResizablePixmapItem::TopRight;
    QTest::newRow("right, far edge") << large << QPointF(416, 150) << ResizablePixmapItem::Right;
    QTest::newRow("beyond right") << large << QPointF(416.5, 150) << ResizablePixmapItem::None;
    QTest::newRow("bottom right") << large << QPointF(390, 290) << ResizablePixmapItem::BottomRight;
    QTest::newRow("bottom") << large << QPointF(200, 316) << ResizablePixmapItem::Bottom;
    QTest::newRow("bottom left") << large << QPointF(-16, 300) << ResizablePixmapItem::BottomLeft;
    QTest::newRow("left") << large << QPointF(0, 150) << ResizablePixmapItem::Left;
    QTest::newRow("middle") << large << QPointF(200, 150) << ResizablePixmapItem::None;

    // On a 20 × 10 picture the squares overlap; the earlier handle wins.
    const QSize small(20, 10);
    QTest::newRow("small, centre") << small << QPointF(10, 5) << ResizablePixmapItem::TopLeft;
    // TopLeft ends at x = 16, so it misses (20, 10). Top is centred on (10, 0), spans -6 to 26 by
    // -16 to 16, and is reached before BottomRight although the point is BottomRight's own centre.
    QTest::newRow("small, bottom right corner") << small << QPointF(20, 10) << ResizablePixmapItem::Top;
    QTest::newRow("small, right of top") << small << QPointF(30, 12) << ResizablePixmapItem::TopRight;
    QTest::newRow("small, far right") << small << QPointF(30, 20) << ResizablePixmapItem::Right;
    QTest::newRow("small, far bottom right") << small << QPointF(30, 24) << ResizablePixmapItem::BottomRight;
    // Below y = 21 only the three bottom squares remain, and they reach y = 26. BottomRight starts
    // at x = 4, so x = 0 falls to Bottom, which starts at -6.
    QTest::newRow("small, below") << small << QPointF(0, 24) << ResizablePixmapItem::Bottom;
    QTest::newRow("small, below left") << small << QPointF(-10, 24) << ResizablePixmapItem::BottomLeft;
    QTest::newRow("small, far below") << small << QPointF(10, 40) << ResizablePixmapItem::None;
}

void tst_ResizablePixmapItem::handleAt()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, point);
    QFETCH(Handle, expected);

    const ResizablePixmapItem item(solidPicture(size));
    QCOMPARE(item.handleAt(point), expected);
}

void tst_ResizablePixmapItem::requestedResize_data()
{
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QSize>("expected");

    const QPointF d(30, 20);
    // Left and top handles subtract the movement, since dragging them right or down makes the
    // picture smaller: 400 - 30 = 370 and 300 - 20 = 280. The aspect ratio is not applied at this
    // stage.
    QTest::newRow("TopLeft") << ResizablePixmapItem::TopLeft << d << QSize(370, 280);
    QTest::newRow("Top") << ResizablePixmapItem::Top << d << QSize(400, 280);
    QTest::newRow("TopRight") << ResizablePixmapItem::TopRight << d << QSize(430, 280);
    QTest::newRow("Right") << ResizablePixmapItem::Right << d << QSize(430, 300);
    QTest::newRow("BottomRight") << ResizablePixmapItem::BottomRight << d << QSize(430, 320);
    QTest::newRow("Bottom") << ResizablePixmapItem::Bottom << d << QSize(400, 320);
    QTest::newRow("BottomLeft") << ResizablePixmapItem::BottomLeft << d << QSize(370, 320);
    QTest::newRow("Left") << ResizablePixmapItem::Left << d << QSize(370, 300);
    QTest::newRow("None") << ResizablePixmapItem::None << d << QSize(400, 300);
    // A value outside the enumeration behaves like None and leaves the size alone.
    QTest::newRow("unknown value") << Handle(42) << d << QSize(400, 300);
    // 400.5 becomes 401 and 299.5 becomes 300, so a half goes up whichever way the handle moved.
    QTest::newRow("halves round up") << ResizablePixmapItem::BottomRight << QPointF(0.5, -0.5) << QSize(401, 300);
    QTest::newRow("below halves round down") << ResizablePixmapItem::BottomRight << QPointF(0.49, 0.49)
                                             << QSize(400, 300);
    // The requested 15 × 9.5 is raised to 20 on each side separately. The same floor catches
    // negative sizes: in the last row 400 - 900 = -500 also ends at 20.
    QTest::newRow("floor of 20") << ResizablePixmapItem::BottomRight << QPointF(-385, -290.5) << QSize(20, 20);
    QTest::newRow("just above the floor") << ResizablePixmapItem::BottomRight << QPointF(-380, -279.6)
                                          << QSize(20, 20);
    QTest::newRow("past the opposite edge") << ResizablePixmapItem::TopLeft << QPointF(900, 900) << QSize(20, 20);
}

void tst_ResizablePixmapItem::requestedResize()
{
    QFETCH(Handle, handle);
    QFETCH(QPointF, delta);
    QFETCH(QSize, expected);

    // The leading :: is needed because the test slot has the same name and would otherwise hide
    // the free function.
    QCOMPARE(::requestedResize(handle, QSizeF(400, 300), delta), expected);
}

void tst_ResizablePixmapItem::resizeByDragging_data()
{
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QSize>("expected");

    // The request is fitted into the source's 4:3 shape, so the tighter side decides. Here 500 ×
    // 300 allows only 400 × 300, while 300 × 300 in the next row gives 300 × 225.
    QTest::newRow("Right outwards, height limits") << ResizablePixmapItem::Right << QPointF(100, 0) << QSize(400, 300);
    QTest::newRow("Right inwards") << ResizablePixmapItem::Right << QPointF(-100, 0) << QSize(300, 225);
    QTest::newRow("BottomRight outwards") << ResizablePixmapItem::BottomRight << QPointF(100, 75) << QSize(500, 375);
    QTest::newRow("TopLeft outwards") << ResizablePixmapItem::TopLeft << QPointF(-100, -75) << QSize(500, 375);
    QTest::newRow("TopRight outwards") << ResizablePixmapItem::TopRight << QPointF(100, -75) << QSize(500, 375);
    QTest::newRow("BottomLeft outwards") << ResizablePixmapItem::BottomLeft << QPointF(-100, 75) << QSize(500, 375);
    QTest::newRow("Top downwards") << ResizablePixmapItem::Top << QPointF(0, 60) << QSize(320, 240);
    QTest::newRow("Left inwards") << ResizablePixmapItem::Left << QPointF(100, 0) << QSize(300, 225);
    QTest::newRow("Bottom outwards, width limits") << ResizablePixmapItem::Bottom << QPointF(0, 75) << QSize(400, 300);
    // The floor applies to the request, not to the final size: 20 × 20 fitted to 4:3 gives 20 ×
    // 15, so a finished side may be below 20.
    QTest::newRow("shrunk to the floor") << ResizablePixmapItem::BottomRight << QPointF(-500, -500) << QSize(20, 15);
}

void tst_ResizablePixmapItem::resizeByDragging()
{
    QFETCH(Handle, handle);
    QFETCH(QPointF, delta);
    QFETCH(QSize, expected);

    QGraphicsScene scene(0, 0, 800, 600);
    ResizablePixmapItem *item = addSelectedPicture(scene, solidPicture(QSize(400, 300)));
    QSignalSpy modified(item, &ResizablePixmapItem::itemModified);
    const QPointF press = pressPointOn(*item, handle);
    // Confirms that the press really hits the handle under test; otherwise the drag could resize
    // through a neighbour or merely move the picture.
    QCOMPARE(item->handleAt(item->mapFromScene(press)), handle);

    drag(scene, press, delta);

    QCOMPARE(item->pixmap().size(), expected);
    // The position stays put even for the left and top handles, so the picture always grows or
    // shrinks from its fixed top left corner. Resizing does not emit itemModified either, unlike
    // moving.
    QCOMPARE(item->pos(), itemPos);
    QVERIFY(item->isSelected());
    QCOMPARE(modified.count(), 0);
    QCOMPARE(item->boundingRect(), QRectF(QPointF(-16, -16), QSizeF(expected) + QSizeF(32, 32)));
}

void tst_ResizablePixmapItem::regrowingShowsSourceDetail()
{
    QGraphicsScene scene(0, 0, 800, 600);
    const QPixmap source = noisyPicture(QSize(400, 300));
    ResizablePixmapItem *item = addSelectedPicture(scene, source);

    drag(scene, pressPointOn(*item, ResizablePixmapItem::BottomRight), QPointF(-500, -500));
    QCOMPARE(item->pixmap().size(), QSize(20, 15));

    // At 20 × 15 the earlier handles cover the picture's corner, so the user grows it from TopLeft.
    QCOMPARE(item->handleAt(item->mapFromScene(pressPointOn(*item, ResizablePixmapItem::TopLeft))),
             ResizablePixmapItem::TopLeft);
    // 20 + 380 = 400 and 15 + 285 = 300, back to the source's size. An exact match with the source
    // is possible only if the item kept the original pixels instead of enlarging the 20 × 15
    // version.
    drag(scene, pressPointOn(*item, ResizablePixmapItem::TopLeft), QPointF(-380, -285));
    QCOMPARE(item->pixmap().toImage(), source.toImage());

    // The result must equal one smooth scaling straight from the source, so no loss may build up
    // over successive drags.
    drag(scene, pressPointOn(*item, ResizablePixmapItem::BottomRight), QPointF(100, 75));
    QCOMPARE(item->pixmap().toImage(),
             source.scaled(500, 375, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage());
}

void tst_ResizablePixmapItem::pressOnHandleOfUnselectedPictureMovesIt()
{
    QGraphicsScene scene(0, 0, 800, 600);
    ResizablePixmapItem *item = addSelectedPicture(scene, solidPicture(QSize(400, 300)));
    // Deselected before the spy is attached, so the signals counted below come from the drag
    // alone.
    item->setSelected(false);
    QSignalSpy modified(item, &ResizablePixmapItem::itemModified);

    drag(scene, pressPointOn(*item, ResizablePixmapItem::BottomRight), QPointF(30, 20));

    QCOMPARE(item->pixmap().size(), QSize(400, 300));
    QCOMPARE(item->pos(), itemPos + QPointF(30, 20));
    // The press itself selects the picture, so a second drag from the same handle would resize it.
    QVERIFY(item->isSelected());
    QVERIFY(modified.count() > 0);
}

void tst_ResizablePixmapItem::handlesArePaintedWhileSelected()
{
    QGraphicsScene scene(0, 0, 600, 500);
    ResizablePixmapItem *item = addSelectedPicture(scene, solidPicture(QSize(400, 300)));

    // The same item is painted in both states, which also shows that the handles disappear once
    // the selection is dropped.
    for (const bool selected : {true, false}) {
        item->setSelected(selected);
        QImage image(600, 500, QImage::Format_ARGB32);
        image.fill(Qt::green);
        QPainter painter(&image);
        // The target and the scene rectangle are both 600 × 500, so scene coordinates can be used
        // directly as pixel coordinates below.
        scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
        painter.end();

        // The loop relies on the handle values from TopLeft to Left being consecutive.
        for (int h = ResizablePixmapItem::TopLeft; h <= ResizablePixmapItem::Left; ++h) {
            const QPointF centre = item->mapToScene(item->handleRect(Handle(h)).center());
            const QPointF inPicture = pressPointOn(*item, Handle(h));
            // Undoes the step of 8 to recover the unit direction, pointing away from the picture.
            // For Right it is (1, 1): 8 steps reach (408, 158), inside the square but off the
            // picture, and 16 steps reach its corner (416, 166), where the blue outline runs.
            const QPointF outwards = (centre - inPicture) / 8;
            const QString where = QStringLiteral("handle %1, selected %2").arg(h).arg(selected);
            QVERIFY2(image.pixelColor(inPicture.toPoint()) == (selected ? QColor(Qt::white) : QColor(Qt::red)),
                     qPrintable(where));
            QVERIFY2(image.pixelColor((centre + outwards * 8).toPoint()) == (selected ? QColor(Qt::white) : QColor(Qt::green)),
                     qPrintable(where));
            QVERIFY2(image.pixelColor((centre + outwards * 16).toPoint()) == (selected ? QColor(Qt::blue) : QColor(Qt::green)),
                     qPrintable(where));
        }
    }
}

void tst_ResizablePixmapItem::handleCursors_data()
{
    QTest::addColumn<Handle>("handle");
    QTest::addColumn<Qt::CursorShape>("expected");

    QTest::newRow("TopLeft") << ResizablePixmapItem::TopLeft << Qt::SizeFDiagCursor;
    QTest::newRow("Top") << ResizablePixmapItem::Top << Qt::SizeVerCursor;
    QTest::newRow("TopRight") << ResizablePixmapItem::TopRight << Qt::SizeBDiagCursor;
    QTest::newRow("Right") << ResizablePixmapItem::Right << Qt::SizeHorCursor;
    QTest::newRow("BottomRight") << ResizablePixmapItem::BottomRight << Qt::SizeFDiagCursor;
    QTest::newRow("Bottom") << ResizablePixmapItem::Bottom << Qt::SizeVerCursor;
    QTest::newRow("BottomLeft") << ResizablePixmapItem::BottomLeft << Qt::SizeBDiagCursor;
    QTest::newRow("Left") << ResizablePixmapItem::Left << Qt::SizeHorCursor;
    // Over the picture but off the handles the item still sets a cursor, an explicit arrow,
    // instead of letting the view's cursor through.
    QTest::newRow("off the handles") << ResizablePixmapItem::None << Qt::ArrowCursor;
}

void tst_ResizablePixmapItem::handleCursors()
{
    QFETCH(Handle, handle);
    QFETCH(Qt::CursorShape, expected);

    QGraphicsScene scene(0, 0, 700, 500);
    ResizablePixmapItem *item = addSelectedPicture(scene, solidPicture(QSize(400, 300)));
    QGraphicsView view(&scene);
    view.resize(800, 600);
    // A cross differs from every cursor the item sets, so getting it back proves that the item's
    // cursor was removed.
    view.viewport()->setCursor(Qt::CrossCursor);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The native window exists only after the view has been shown, so this must come after show().
    QWindow *window = view.windowHandle();
    const auto at = [&view](const QPointF &scenePos) {
        // mapFromScene() answers in viewport coordinates, while the mouse events go to the window,
        // so the viewport's offset inside the view has to be added.
        return view.viewport()->mapTo(&view, view.mapFromScene(scenePos));
    };

    const QPointF over = handle == ResizablePixmapItem::None ? item->mapToScene(200, 150)
                                                              : pressPointOn(*item, handle);
    QTest::mouseMove(window, at(over));
    QVERIFY(item->hasCursor());
    QCOMPARE(item->cursor().shape(), expected);
    QCOMPARE(view.viewport()->cursor().shape(), expected);

    // Leaving, or losing the selection, gives the board its own cursor back.
    QTest::mouseMove(window, at(QPointF(650, 450)));
    QVERIFY(!item->hasCursor());
    QCOMPARE(view.viewport()->cursor().shape(), Qt::CrossCursor);

    QTest::mouseMove(window, at(over));
    QVERIFY(item->hasCursor());
    // The mouse stays where it is, so the cursor must be dropped by the selection change itself,
    // not by the next hover event.
    item->setSelected(false);
    QVERIFY(!item->hasCursor());

    // A shift of one pixel stays over the same spot but makes a new move, which must not bring the
    // handle cursor back while the picture is unselected.
    QTest::mouseMove(window, at(over + QPointF(1, 1)));
    QVERIFY(!item->hasCursor());
}

void tst_ResizablePixmapItem::centredPlacement_data()
{
    QTest::addColumn<QRectF>("sceneRect");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPointF>("expected");

    const QRectF board(0, 0, 1920, 1080);
    QTest::newRow("even picture") << board << QSize(400, 300) << QPointF(760, 390);
    // Only the picture's half is cut to an integer: 960 - 50 = 910 and 540 - 25 = 515.
    QTest::newRow("odd picture, halves drop the remainder") << board << QSize(101, 51) << QPointF(910, 515);
    QTest::newRow("larger than the board") << board << QSize(2001, 1201) << QPointF(-40, -60);
    // The rectangle's own half is kept: 10 + 50.5 - 3 = 57.5, and 20 + 25 - 1 = 44.
    QTest::newRow("offset rectangle") << QRectF(10, 20, 101, 50) << QSize(7, 3) << QPointF(57.5, 44);
}

void tst_ResizablePixmapItem::centredPlacement()
{
    QFETCH(QRectF, sceneRect);
    QFETCH(QSize, picture);
    QFETCH(QPointF, expected);

    QCOMPARE(::centredPlacement(sceneRect, picture), expected);
}

void tst_ResizablePixmapItem::boundedResize_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<qint64>("maxPixels");
    QTest::addColumn<QSize>("expected");

    // The limit is in bytes, and four bytes per pixel turn it into a pixel count.
    const qint64 largest = maxPictureBytes / 4;
    QTest::newRow("within the limit") << QSize(400, 300) << QSize(600, 600) << largest << QSize(600, 450);
    QTest::newRow("exactly the limit") << QSize(400, 300) << QSize(600, 450) << qint64(600 * 450) << QSize(600, 450);
    // 600 × 450 is 270000 pixels, so both sides shrink by about the square root of 255000 /
    // 270000, or 0.97. The result, 582 × 437, holds 254334 pixels.
    QTest::newRow("past the board's room") << QSize(400, 300) << QSize(600, 450) << qint64(255000) << QSize(582, 437);
    // A small picture dragged far out stops at the largest picture a file may hold.
    QTest::newRow("past the largest picture") << QSize(100, 50) << QSize(20000, 10000) << largest << QSize(11584, 5792);
    QTest::newRow("no room at all") << QSize(400, 300) << QSize(600, 450) << qint64(0) << QSize();
}

void tst_ResizablePixmapItem::boundedResize()
{
    QFETCH(QSize, source);
    QFETCH(QSize, requested);
    QFETCH(qint64, maxPixels);
    QFETCH(QSize, expected);
    const QSize size = ::boundedResize(source, requested, maxPixels);
    QCOMPARE(size, expected);
    // The empty check has to come first: a default QSize is -1 × -1, whose product of 1 would
    // exceed a limit of 0. Widening before the multiplication keeps large sizes from overflowing
    // int.
    QVERIFY(size.isEmpty() || qint64(size.width()) * size.height() <= maxPixels);
}

// Creates the QApplication that pixmaps and the view depend on. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_ResizablePixmapItem)
#include "tst_resizablepixmapitem.moc"
