/*
 * Plays touches on the board's viewport and checks that one finger acts as the chosen tool while
 * two fingers zoom and scroll. The touch screen and the pen are made once for the whole run, the
 * board anew for each test. Each statement that starts from the touch helper delivers one touch
 * event, so fingers chained together arrive together, and finger numbers must stay the same from
 * press to release. The pen sends nothing but its coming and going, which decides whether touches
 * count at all.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/freedrawitem.h"
#include "board/items/stickynoteitem.h"
#include "board/touchinput.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QPointingDevice>
#include <QScrollBar>
#include <QTabletEvent>
#include <QtTest>

namespace {

// Touches at these viewport points lie on open board, clear of the floating panels.
const QPoint openBoard(640, 380);

} // namespace

class tst_TouchInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void spreadOfFingers_data();
    void spreadOfFingers();
    void oneFingerDrawsOnce();
    void oneFingerPlacesOneNote();
    void twoFingersPinch();
    void twoFingersPan();
    void secondFingerTakesBackTheStroke();
    void palmIgnoredWhilePenIsNear();

private:
    // Returns a sequence that sends what it has gathered when it is destroyed, at the end of the
    // statement. Calls chained on one result therefore form a single event, while separate
    // statements form several.
    QTest::QTouchEventWidgetSequence fingers() const { return QTest::touchEvent(d->view()->viewport(), screen.get()); }
    void proximity(QEvent::Type type) const;
    QPoint scroll() const
    {
        return {d->view()->horizontalScrollBar()->value(), d->view()->verticalScrollBar()->value()};
    }

    // The test's own: the toolkit registers it and leaves it to its maker.
    std::unique_ptr<QPointingDevice> screen;
    std::unique_ptr<QPointingDevice> pen;
    // Declared after the devices so that it is destroyed before them.
    std::unique_ptr<BoardDriver> d;
};

void tst_TouchInput::initTestCase()
{
    screen.reset(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    pen = std::make_unique<QPointingDevice>(QStringLiteral("pen"), 7, QInputDevice::DeviceType::Stylus,
                                            QPointingDevice::PointerType::Pen,
                                            QInputDevice::Capability::Position | QInputDevice::Capability::Pressure,
                                            1, 2);
}

void tst_TouchInput::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_TouchInput::cleanup()
{
    d.reset();
}

// The pen coming near the screen or leaving it, told to the application as the system tells it.
void tst_TouchInput::proximity(QEvent::Type type) const
{
    QTabletEvent event(type, pen.get(), QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, {}, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &event);
}

// The spread is the average distance of the fingers from their centre. For (0, 0) and (6, 8) the
// centre is (3, 4) and both lie 5 away; for the three in a row the distances are 2, 2 and 0, which
// makes 4/3. No fingers give zero for both instead of a division by zero.
void tst_TouchInput::spreadOfFingers_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<qreal>("spread");
    QTest::newRow("none") << QList<QPointF>{} << QPointF() << 0.0;
    QTest::newRow("one") << QList<QPointF>{{5, 7}} << QPointF(5, 7) << 0.0;
    QTest::newRow("two") << QList<QPointF>{{0, 0}, {6, 8}} << QPointF(3, 4) << 5.0;
    QTest::newRow("three") << QList<QPointF>{{0, 0}, {4, 0}, {2, 0}} << QPointF(2, 0) << 4.0 / 3;
}

void tst_TouchInput::spreadOfFingers()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, centre);
    QFETCH(qreal, spread);
    const FingerSpread got = fingerSpread(points);
    QCOMPARE(got.centre, centre);
    QCOMPARE(got.spread, spread);
}

void tst_TouchInput::oneFingerDrawsOnce()
{
    d->click("ModoLapiz");
    fingers().press(0, openBoard);
    fingers().move(0, openBoard + QPoint(30, 10));
    fingers().move(0, openBoard + QPoint(60, 40));
    fingers().release(0, openBoard + QPoint(60, 40));

    // One stroke, each point once: nothing was handled a second time as a mouse.
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    const QPainterPath path = strokes.constFirst()->path();
    // The press and the two moves make three points. The release, on the spot of the last move,
    // adds none.
    QCOMPARE(path.elementCount(), 3);
    QCOMPARE(d->viewportPoint(path.elementAt(0)), openBoard);
    QCOMPARE(d->viewportPoint(path.elementAt(2)), openBoard + QPoint(60, 40));
    QVERIFY(d->button("ModoLapiz")->isChecked());
}

void tst_TouchInput::oneFingerPlacesOneNote()
{
    d->click("ModoPostIt");
    fingers().press(0, openBoard);
    fingers().release(0, openBoard);
    // If the touch were handled again as a mouse click, a second note would appear.
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    QCOMPARE(d->viewportPoint(d->itemsOf<StickyNoteItem>().constFirst()->pos()), openBoard);
}

void tst_TouchInput::twoFingersPinch()
{
    d->click("ModoLapiz");
    // Starts away from the ends of the scroll bars. At their minimum the view could not shift
    // towards it, and the point between the fingers could not be held in place.
    d->view()->horizontalScrollBar()->setValue(300);
    d->view()->verticalScrollBar()->setValue(200);
    const QPoint centre = openBoard;
    const QPointF held = d->scenePoint(centre);
    // Both fingers land in one event, so no stroke is begun. They then go from 100 pixels apart
    // over 150 to 200, always around the same centre, which makes the expected zoom 2.
    fingers().press(0, centre - QPoint(50, 0)).press(1, centre + QPoint(50, 0));
    fingers().move(0, centre - QPoint(75, 0)).move(1, centre + QPoint(75, 0));
    fingers().move(0, centre - QPoint(100, 0)).move(1, centre + QPoint(100, 0));
    fingers().release(0, centre - QPoint(100, 0)).release(1, centre + QPoint(100, 0));

    QCOMPARE(d->view()->transform().m11(), 2.0);
    // The scene point that was under the centre before the pinch should still be there. Two pixels
    // are allowed because the view scrolls in whole pixels.
    const QPointF drift = d->view()->mapFromScene(held) - centre;
    QVERIFY2(qAbs(drift.x()) <= 2 && qAbs(drift.y()) <= 2, qPrintable(QDebug::toString(drift)));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));
}

void tst_TouchInput::twoFingersPan()
{
    d->view()->horizontalScrollBar()->setValue(300);
    d->view()->verticalScrollBar()->setValue(200);
    const QPoint a = openBoard, b = openBoard + QPoint(80, 0);
    fingers().press(0, a).press(1, b);
    fingers().move(0, a + QPoint(-40, -30)).move(1, b + QPoint(-40, -30));
    fingers().release(0, a + QPoint(-40, -30)).release(1, b + QPoint(-40, -30));
    // The board follows the fingers: they go 40 left and 30 up, so the scroll values grow from 300
    // to 340 and from 200 to 230. The fingers stay 80 apart, so the scale is unchanged.
    QCOMPARE(scroll(), QPoint(340, 230));
    QCOMPARE(d->view()->transform().m11(), 1.0);
}

void tst_TouchInput::secondFingerTakesBackTheStroke()
{
    d->click("ModoLapiz");
    fingers().press(0, openBoard);
    fingers().move(0, openBoard + QPoint(40, 0));
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    // The first finger is reported as still down in the same event that brings the second. The
    // stroke it had begun, present a moment ago, has to be gone at once and not just when the
    // fingers lift.
    fingers().stationary(0).press(1, openBoard + QPoint(200, 0));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // Moving both fingers on must not start the stroke again for the one that was drawing.
    fingers().move(0, openBoard + QPoint(60, 20)).move(1, openBoard + QPoint(220, 20));
    fingers().release(0, openBoard + QPoint(60, 20)).release(1, openBoard + QPoint(220, 20));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // Undo has nothing of it to bring back.
    d->click("ModoDeshacer");
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
}

void tst_TouchInput::palmIgnoredWhilePenIsNear()
{
    d->click("ModoLapiz");
    proximity(QEvent::TabletEnterProximity);
    fingers().press(0, openBoard);
    fingers().move(0, openBoard + QPoint(40, 30));
    fingers().release(0, openBoard + QPoint(40, 30));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());

    // Just after the pen left: still a resting hand.
    proximity(QEvent::TabletLeaveProximity);
    // These touches follow the pen's leaving at once, so they fall within the time after a lift in
    // which touches are still refused.
    fingers().press(0, openBoard);
    fingers().move(0, openBoard + QPoint(40, 30));
    fingers().release(0, openBoard + QPoint(40, 30));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));
}

QTEST_MAIN(tst_TouchInput)
#include "tst_touchinput.moc"
