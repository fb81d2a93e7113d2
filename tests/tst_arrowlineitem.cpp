/*
 * Tests the arrow item on its own, in a scene and through a shown view. The shape of the head is
 * computed a second time here, from direction vectors, and compared both with what arrowHead
 * returns and with the pixels of a rendered scene. The menu and left-drag tests send events
 * through a real view, while the right-button test talks to the scene directly. Rows from the data
 * slots vary direction and pen width, because an error in an angle or a sign may show in one
 * direction only.
 */
#include "board/items/arrowlineitem.h"
#include "scenetesting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QtMath>
#include <QtTest>

#include <functional>

namespace {

// Half the opening of the head at its tip, about 25.7 degrees.
const qreal halfAngle = M_PI / 7.0;

QColor pixelAt(const QImage &image, const QPointF &point)
{
    // Rounded down, so a point at 12.9 reads pixel 12, the one that covers it. The point must lie
    // inside the image.
    return image.pixelColor(qFloor(point.x()), qFloor(point.y()));
}

// Where the head's corners should be, worked out from the line's direction rather than its angle.
struct ExpectedHead
{
    QPointF tip;
    QPointF side1;
    QPointF side2;
    QPointF centroid() const { return (tip + side1 + side2) / 3.0; }
};

// The line needs a length above zero, as it is divided by it. For (0,0)-(100,0) and width 2 the
// sides are 20 long, so the corners lie 18.02 behind the tip and 8.68 to either side: (81.98,
// 8.68) and (81.98, -8.68).
ExpectedHead expectedHead(const QLineF &line, int width)
{
    const qreal s = width + 18;
    const QPointF u = (line.p2() - line.p1()) / line.length();
    const QPointF n(-u.y(), u.x());
    const QPointF back = line.p2() - u * s * std::cos(halfAngle);
    return {line.p2(), back + n * s * std::sin(halfAngle), back - n * s * std::sin(halfAngle)};
}

// A negative distance steps away from the target, which headIsPainted uses to get outside the
// head. The two points must differ.
QPointF towards(const QPointF &from, const QPointF &to, qreal distance)
{
    const QLineF direction(from, to);
    return from + (to - from) * (distance / direction.length());
}

} // namespace

class tst_ArrowLineItem : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    // Qt Test runs a slot ending in _data first and then calls the slot of the same name once for
    // each row.
    void headGeometry_data();
    void headGeometry();
    void headIsPainted_data();
    void headIsPainted();
    void boundsCoverHeadButShapeIsTheLine_data();
    void boundsCoverHeadButShapeIsTheLine();
    void menuChoice_data();
    void menuChoice();
    void leftDragMovesAndSetsCursors();
    void rightPressDoesNotDrag();
};

void tst_ArrowLineItem::initialState()
{
    ArrowLineItem arrow(QPointF(1, 2), QPointF(30, 40));
    QCOMPARE(arrow.line(), QLineF(1, 2, 30, 40));
    QCOMPARE(arrow.pen().color(), QColor(Qt::black));
    QCOMPARE(arrow.pen().brush().style(), Qt::SolidPattern);
    QCOMPARE(arrow.pen().widthF(), 2.0);
    QCOMPARE(arrow.pen().capStyle(), Qt::RoundCap);
    QCOMPARE(arrow.pen().joinStyle(), Qt::RoundJoin);
    QCOMPARE(arrow.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                | QGraphicsItem::ItemSendsGeometryChanges);
    QCOMPARE(arrow.zValue(), 2.0);
    QVERIFY(!arrow.hasCursor());
    // With no QObject parent, the scene that an arrow is added to is its only owner.
    QVERIFY(!arrow.QObject::parent());
}

void tst_ArrowLineItem::headGeometry_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");

    QTest::newRow("rightwards, width 2") << QLineF(0, 0, 100, 0) << 2;
    QTest::newRow("leftwards, width 5") << QLineF(100, 30, 0, 30) << 5;
    QTest::newRow("downwards, width 9") << QLineF(10, 10, 10, 200) << 9;
    QTest::newRow("up and left, width 2") << QLineF(80, 90, 20, 10) << 2;
    // The sides 6 and 8 give a length of exactly 10, the shortest line for which headIsPainted
    // expects a head.
    QTest::newRow("exactly 10 long") << QLineF(0, 0, 6, 8) << 2;
}

void tst_ArrowLineItem::headGeometry()
{
    QFETCH(QLineF, line);
    QFETCH(int, width);

    const QPolygonF head = arrowHead(line, width);
    QCOMPARE(head.size(), 3);
    const ExpectedHead expected = expectedHead(line, width);
    const qreal s = width + 18;
    QCOMPARE(head.at(0), expected.tip);
    QCOMPARE(QLineF(head.at(0), head.at(1)).length(), s);
    QCOMPARE(QLineF(head.at(0), head.at(2)).length(), s);
    // Both sides are there; which one is which follows the y-down screen.
    QVERIFY(QLineF(head.at(1), expected.side1).length() < 1e-9);
    // An absolute bound on the distance lets through the rounding of sine and cosine, even where a
    // coordinate is close to zero.
    QVERIFY(QLineF(head.at(2), expected.side2).length() < 1e-9);
}

void tst_ArrowLineItem::headIsPainted_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("headExpected");

    QTest::newRow("rightwards, width 2") << QLineF(20, 100, 150, 100) << 2 << true;
    QTest::newRow("rightwards, width 9") << QLineF(20, 100, 150, 100) << 9 << true;
    QTest::newRow("downwards, width 5") << QLineF(100, 20, 100, 160) << 5 << true;
    QTest::newRow("up and left, width 9") << QLineF(170, 170, 60, 50) << 9 << true;
    // A head is painted from a length of 10 on; at 9.9, or for a click without movement, the
    // places of its corners stay white.
    QTest::newRow("10 long") << QLineF(100, 100, 110, 100) << 2 << true;
    QTest::newRow("9.9 long") << QLineF(100, 100, 109.9, 100) << 2 << false;
    QTest::newRow("a click") << QLineF(100, 100, 100, 100) << 2 << false;
}

void tst_ArrowLineItem::headIsPainted()
{
    QFETCH(QLineF, line);
    QFETCH(int, width);
    QFETCH(bool, headExpected);

    QGraphicsScene scene(0, 0, 200, 200);
    // The scene owns the arrow once it is added and deletes it at the end of the test.
    auto *arrow = new ArrowLineItem(line.p1(), line.p2());
    scene.addItem(arrow);
    arrow->setColor(Qt::red);
    arrow->setWidth(width);
    const QImage image = renderScene(scene);

    // For a short line the points are where a head of its direction would be.
    const QLineF direction = line.length() > 0 ? line : QLineF(line.p2() - QPointF(1, 0), line.p2());
    const ExpectedHead head = expectedHead(direction, width);
    // The outline reaches half the pen width past a corner, and 3 px more clear its smoothed edge:
    // 7.5 px for width 9.
    const qreal outside = width / 2.0 + 3;
    for (const QPointF &side : {head.side1, head.side2}) {
        const QPointF inside = towards(side, head.centroid(), 3);
        const QPointF beyond = towards(side, head.centroid(), -outside);
        QCOMPARE(pixelAt(image, inside), headExpected ? QColor(Qt::red) : QColor(Qt::white));
        QCOMPARE(pixelAt(image, beyond), QColor(Qt::white));
    }
    // This holds without a head too, since the round cap of the line reaches just half the pen
    // width past its end.
    QCOMPARE(pixelAt(image, towards(head.tip, head.centroid(), -outside)), QColor(Qt::white));
}

void tst_ArrowLineItem::boundsCoverHeadButShapeIsTheLine_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<int>("width");

    QTest::newRow("rightwards, width 2") << QLineF(0, 0, 100, 0) << 2;
    QTest::newRow("downwards, width 9") << QLineF(10, 10, 10, 200) << 9;
    QTest::newRow("up and left, width 5") << QLineF(80, 90, 20, 10) << 5;
}

void tst_ArrowLineItem::boundsCoverHeadButShapeIsTheLine()
{
    QFETCH(QLineF, line);
    QFETCH(int, width);

    ArrowLineItem arrow(line.p1(), line.p2());
    arrow.setWidth(width);
    const ExpectedHead head = expectedHead(line, width);
    const qreal pad = width / 2.0;
    // The outline is centred on the head's edges, so the bounds need half a pen width on every
    // side; smaller bounds would leave traces behind when the arrow moves.
    QVERIFY(arrow.boundingRect().contains(QPolygonF({head.tip, head.side1, head.side2})
                                              .boundingRect()
                                              .adjusted(-pad, -pad, pad, pad)));

    QVERIFY(arrow.shape().contains(towards(head.tip, line.p1(), 5)));
    QVERIFY(!arrow.shape().contains(towards(head.side1, head.centroid(), 2)));
}

struct MenuRow
{
    QString entry;
    QColor color;
    int width;
};
// Lets a MenuRow be kept in a QVariant, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(MenuRow)

void tst_ArrowLineItem::menuChoice_data()
{
    QTest::addColumn<MenuRow>("row");

    // The arrow starts with a pen set from outside; a choice applies the item's own pen.
    QTest::newRow("Negro") << MenuRow{"Negro", Qt::black, 2};
    QTest::newRow("Rojo") << MenuRow{"Rojo", Qt::red, 2};
    QTest::newRow("Azul") << MenuRow{"Azul", Qt::blue, 2};
    // This green is #008000, not Qt::green, which is #00ff00.
    QTest::newRow("Verde") << MenuRow{"Verde", QColor("#008000"), 2};
    QTest::newRow("Delgado") << MenuRow{"Delgado", Qt::black, 2};
    QTest::newRow("Medio") << MenuRow{"Medio", Qt::black, 5};
    QTest::newRow("Grueso") << MenuRow{"Grueso", Qt::black, 9};
    // An empty entry chooses nothing, so the pen set from outside, magenta and 7 wide, must still
    // be there.
    QTest::newRow("dismissed") << MenuRow{QString(), Qt::magenta, 7};
}

void tst_ArrowLineItem::menuChoice()
{
    QFETCH(MenuRow, row);

    QGraphicsScene scene(0, 0, 300, 200);
    auto *arrow = new ArrowLineItem(QPointF(50, 100), QPointF(250, 100));
    scene.addItem(arrow);
    arrow->setPen(QPen(Qt::magenta, 7));
    QSignalSpy modified(arrow, &ArrowLineItem::itemModified);

    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QStringList entries;
    bool anyCheckable = false;
    // Queued before the menu is asked for, because the entries are compared as soon as
    // openContextMenu returns; the step has to run while the menu is up.
    whenMenuShown([&](QMenu *menu) {
        const QList<QAction *> actions = menu->actions();
        for (const QAction *action : actions) {
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            anyCheckable = anyCheckable || action->isCheckable();
        }
        clickMenuEntry(menu, row.entry);
    });
    openContextMenu(view, QPointF(150, 100));

    QCOMPARE(entries, QStringList({"Negro", "Rojo", "Azul", "Verde", "-", "Delgado", "Medio", "Grueso"}));
    QVERIFY(!anyCheckable);
    QCOMPARE(arrow->pen().color(), row.color);
    QCOMPARE(arrow->pen().width(), row.width);
    // Unlike a drag, a choice from the menu does not emit itemModified.
    QCOMPARE(modified.count(), 0);
}

void tst_ArrowLineItem::leftDragMovesAndSetsCursors()
{
    QGraphicsScene scene(0, 0, 300, 200);
    auto *arrow = new ArrowLineItem(QPointF(50, 100), QPointF(250, 100));
    scene.addItem(arrow);
    QSignalSpy modified(arrow, &ArrowLineItem::itemModified);

    QGraphicsView view(&scene);
    view.resize(400, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWindow *window = view.windowHandle();

    // The middle of the line, which runs from x 50 to 250, so the press hits the shape.
    const QPointF start(150, 100);
    QTest::mousePress(window, Qt::LeftButton, {}, windowPoint(view, start));
    QVERIFY(arrow->isSelected());
    QCOMPARE(arrow->cursor().shape(), Qt::ClosedHandCursor);

    QTest::mouseMove(window, windowPoint(view, start + QPointF(12, 0)));
    QTest::mouseMove(window, windowPoint(view, start + QPointF(30, 20)));
    QTest::mouseRelease(window, Qt::LeftButton, {}, windowPoint(view, start + QPointF(30, 20)));

    // The line follows the pointer exactly: the first step is not counted twice.
    QCOMPARE(arrow->pos(), QPointF(30, 20));
    QVERIFY(modified.count() > 0);
    // The release sets an arrow cursor of the item's own rather than taking the cursor away.
    QVERIFY(arrow->hasCursor());
    QCOMPARE(arrow->cursor().shape(), Qt::ArrowCursor);
}

void tst_ArrowLineItem::rightPressDoesNotDrag()
{
    QGraphicsScene scene(0, 0, 300, 200);
    auto *arrow = new ArrowLineItem(QPointF(50, 100), QPointF(250, 100));
    scene.addItem(arrow);

    const QPointF start(150, 100);
    // Sent straight to the scene, so no view takes part and no context menu can get in the way.
    sendSceneMouse(scene, QEvent::GraphicsSceneMousePress, start, Qt::RightButton, Qt::RightButton, start);
    QVERIFY(!arrow->hasCursor());
    // A move has no button of its own; the right button counts only among those held down.
    sendSceneMouse(scene, QEvent::GraphicsSceneMouseMove, start + QPointF(40, 30), Qt::NoButton,
                   Qt::RightButton, start);
    QCOMPARE(arrow->pos(), QPointF());
    QVERIFY(!arrow->hasCursor());
}

// The class with Q_OBJECT is defined in this source file, so its moc file must be included after
// it.
QTEST_MAIN(tst_ArrowLineItem)
#include "tst_arrowlineitem.moc"
