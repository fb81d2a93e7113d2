/*
 * Feeds hand-built tablet events straight to the board's window and checks the strokes, widths and
 * tool state that result. A fresh board is built for each test; the tests that need a tool click
 * its button first, then send press, move and release through one helper that reports whether the
 * board took the event. An event that was not taken is expected to come back as mouse input, which
 * a test then sends itself. The pressure-to-width rule, the smoothing, the undo record and the
 * pen's touch lockout are checked without tablet events. The macro below has to stand before the
 * Qt Test headers, since it changes how their mouse helpers deliver events to widgets.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/boarditem.h"
#include "board/items/freedrawitem.h"
#include "board/items/stickynoteitem.h"
#include "board/penpresence.h"
#include "board/tabletinput.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QPointingDevice>
#include <QTabletEvent>
#include <QtTest>

namespace {

// Clicks at these viewport points lie on open board, clear of the floating panels.
const QPoint openBoard(640, 380);

// One moment of a pen stroke, in the viewport's coordinates rather than the window's or the
// scene's.
struct Sample
{
    QPoint at;
    // From 0, the lightest, to 1, the heaviest.
    qreal pressure;
};

} // namespace

class tst_TabletInput : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void widthFromPressure_data();
    void widthFromPressure();
    void pressureIsSmoothed();
    void penDrawsWithPressure();
    void strokeEnds();
    void mouseEchoOfThePenIsIgnored();
    void escapeEndsThePenStroke();
    void tapKeepsADot();
    void mouseStrokeHasNoWidths();
    void otherToolsTakeThePenAsAMouse();
    void eraserEndErasesWhateverTheTool();
    void widthsSurviveUndo();
    void penPresenceRejectsTouches();

private:
    // A tablet event as the board window receives it from the system; true when it was taken.
    bool tablet(QEvent::Type type, QPoint at, qreal pressure, const QPointingDevice *device) const;
    void stroke(const QList<Sample> &samples, const QPointingDevice *device) const;

    // The board is dropped after each test, while the two devices stay until the next init()
    // replaces them, so no board outlives a device it was given events from.
    std::unique_ptr<BoardDriver> d;
    std::unique_ptr<QPointingDevice> pen;
    std::unique_ptr<QPointingDevice> eraser;
};

void tst_TabletInput::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
    const auto capabilities = QInputDevice::Capability::Position | QInputDevice::Capability::Pressure;
    // Both are styluses that report position and pressure, with one point and two buttons. They
    // differ in name, id and pointer type, so the eraser tests vary nothing else about the
    // hardware.
    pen = std::make_unique<QPointingDevice>(QStringLiteral("pen"), 1, QInputDevice::DeviceType::Stylus,
                                            QPointingDevice::PointerType::Pen, capabilities, 1, 2);
    eraser = std::make_unique<QPointingDevice>(QStringLiteral("eraser"), 2, QInputDevice::DeviceType::Stylus,
                                               QPointingDevice::PointerType::Eraser, capabilities, 1, 2);
}

void tst_TabletInput::cleanup()
{
    d.reset();
}

bool tst_TabletInput::tablet(QEvent::Type type, QPoint at, qreal pressure, const QPointingDevice *device) const
{
    QWidget *viewport = d->view()->viewport();
    // The event goes to the board's own window, so the viewport point has to be shifted by the
    // viewport's place inside that window. The global position is worked out from the same point,
    // so the two agree.
    const QPointF local = viewport->mapTo(d->board.get(), at);
    // A move changes no button but has the left one held; a release changes the left one and
    // leaves none held. A press names it in both places.
    const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
    QTabletEvent event(type, device, local, viewport->mapToGlobal(QPointF(at)), pressure, 0, 0, 0, 0, 0, {}, button,
                       buttons);
    // Qt events start out accepted. Clearing the flag first means that a true result can only come
    // from a handler that took the event.
    event.setAccepted(false);
    QApplication::sendEvent(d->board->windowHandle(), &event);
    return event.isAccepted();
}

// Sends a press for the first sample, a move for each later one and a release where the last one
// was. The list must not be empty, and a single sample makes a tap without moves. A failed check
// in here returns from this helper alone, so the calling test still runs on.
void tst_TabletInput::stroke(const QList<Sample> &samples, const QPointingDevice *device) const
{
    QVERIFY(tablet(QEvent::TabletPress, samples.constFirst().at, samples.constFirst().pressure, device));
    for (qsizetype i = 1; i < samples.size(); ++i)
        QVERIFY(tablet(QEvent::TabletMove, samples.at(i).at, samples.at(i).pressure, device));
    // A lifted pen tells no pressure.
    QVERIFY(tablet(QEvent::TabletRelease, samples.constLast().at, 0, device));
}

// The widths are for a pen of width 2 and run evenly from 0.3 to 1.5 times that: 0.6 + 2.4 ×
// pressure, so 0.5 gives 1.8. Pressures outside 0 to 1 are held to the nearer end, and one that is
// not a number counts as the heaviest.
void tst_TabletInput::widthFromPressure_data()
{
    QTest::addColumn<qreal>("pressure");
    QTest::addColumn<qreal>("width");
    QTest::newRow("lightest") << 0.0 << 0.6;
    QTest::newRow("half") << 0.5 << 1.8;
    QTest::newRow("heaviest") << 1.0 << 3.0;
    QTest::newRow("beyond heaviest") << 7.0 << 3.0;
    QTest::newRow("below lightest") << -1.0 << 0.6;
    QTest::newRow("not a number") << qQNaN() << 3.0;
}

void tst_TabletInput::widthFromPressure()
{
    QFETCH(qreal, pressure);
    QFETCH(qreal, width);
    QCOMPARE(pressureWidth(2, pressure), width);
}

void tst_TabletInput::pressureIsSmoothed()
{
    PressureSmoother smoother;
    // The first sample is taken as it is: no swelling or thinning towards it at the start.
    QCOMPARE(smoother.next(0.2), 0.2);
    // A single heavy sample moves the width only part of the way.
    const qreal spike = smoother.next(1.0);
    // The jump from 0.2 to 1.0 is 0.8, so staying below 0.7 means that less than 0.5 of it was
    // taken in one step.
    QVERIFY(spike > 0.2 && spike < 0.7);
    // A steady pressure is reached.
    qreal settled = spike;
    // The smoothed value starts less than 0.3 away from 0.5, and thirty equal samples have to
    // shrink that gap to under 0.001. A smoother that stops short of its target fails here.
    for (int i = 0; i < 30; ++i)
        settled = smoother.next(0.5);
    QVERIFY(qAbs(settled - 0.5) < 0.001);
}

void tst_TabletInput::penDrawsWithPressure()
{
    d->click("ModoLapiz");
    QList<Sample> samples;
    // Pressure climbs from 0.1 to 0.9 at the eleventh sample and falls back to 0.1. Each point
    // lies 6 pixels right of the one before, so no two share a spot and none is merged away.
    for (int i = 0; i <= 20; ++i)
        samples.append({openBoard + QPoint(i * 6, (i % 3) * 2), i <= 10 ? 0.1 + i * 0.08 : 0.9 - (i - 10) * 0.08});
    stroke(samples, pen.get());

    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    const FreeDrawItem *drawn = strokes.constFirst();
    const QPainterPath path = drawn->path();
    // Every sample kept, each where the pen was.
    QCOMPARE(path.elementCount(), samples.size());
    for (int i = 0; i < samples.size(); ++i)
        QCOMPARE(d->viewportPoint(path.elementAt(i)), samples.at(i).at);
    const QList<qreal> widths = drawn->pointWidths();
    QCOMPARE(widths.size(), samples.size());
    QVERIFY(drawn->hasPressure());
    QCOMPARE(drawn->pen().width(), 2);
    // Starts at its first sample's width, grows and falls smoothly, within 0.3x to 1.5x.
    QCOMPARE(widths.constFirst(), pressureWidth(2, 0.1));
    for (int i = 0; i < widths.size(); ++i) {
        QVERIFY(widths.at(i) >= 0.6 && widths.at(i) <= 3.0);
        // Neighbouring samples differ by 0.08 in pressure, which is 0.192 in width for this pen.
        // The limit of 0.25 leaves a little room above that but catches a jump.
        if (i > 0)
            QVERIFY2(qAbs(widths.at(i) - widths.at(i - 1)) <= 0.25, qPrintable(QString::number(i)));
    }
    const qreal widest = *std::max_element(widths.begin(), widths.end());
    // The first width is 0.84, so the widest has to pass 1.68. Unsmoothed, the peak would be 2.76,
    // which leaves room for what the smoothing takes off.
    QVERIFY(widest > 2 * widths.constFirst());
    // The pen stays in the hand for the next stroke.
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));

    // Drawn: the middle is darker across a wider band than the start.
    QImage image(d->view()->viewport()->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The image has the viewport's size, so viewport points can be used as pixel positions
        // further down. The braces end the painter before the pixels are read.
        QPainter painter(&image);
        d->view()->render(&painter, QRectF(), d->view()->viewport()->rect());
    }
    // Counts the dark pixels in a column of 13 centred on the point. The stroke runs mostly
    // sideways, so the count stands for its thickness there.
    const auto inkAcross = [&image](QPoint at) {
        int ink = 0;
        for (int dy = -6; dy <= 6; ++dy)
            ink += qGray(image.pixel(at.x(), at.y() + dy)) < 160 ? 1 : 0;
        return ink;
    };
    QVERIFY(inkAcross(samples.at(10).at) > inkAcross(samples.at(1).at));
}

void tst_TabletInput::strokeEnds()
{
    d->click("ModoLapiz");
    // A second sample on the same spot adds no point; a lift elsewhere keeps the last width.
    QVERIFY(tablet(QEvent::TabletPress, openBoard, 0.5, pen.get()));
    QVERIFY(tablet(QEvent::TabletMove, openBoard + QPoint(10, 0), 0.5, pen.get()));
    QVERIFY(tablet(QEvent::TabletMove, openBoard + QPoint(10, 0), 0.9, pen.get()));
    QVERIFY(tablet(QEvent::TabletRelease, openBoard + QPoint(14, 0), 0, pen.get()));
    const FreeDrawItem *drawn = d->itemsOf<FreeDrawItem>().constFirst();
    QCOMPARE(drawn->path().elementCount(), 3);
    QVERIFY(drawn->hasPressure());
    // The third point comes from the lift, whose pressure is 0. It takes the width before it, or
    // the stroke would end in a sudden thin tip.
    QCOMPARE(drawn->pointWidths().at(2), drawn->pointWidths().at(1));
    // Both points were first reported with 0.5. The second is wider because the 0.9 sample on its
    // spot added no point but still raised its width.
    QVERIFY(drawn->pointWidths().at(1) > drawn->pointWidths().at(0));
}

void tst_TabletInput::mouseEchoOfThePenIsIgnored()
{
    d->click("ModoLapiz");
    QVERIFY(tablet(QEvent::TabletPress, openBoard, 0.5, pen.get()));
    // Some systems send the pen's moves as mouse events too.
    d->press(openBoard);
    // Each mouse event follows the pen event it echoes, while the pen is down and once more after
    // it has lifted. If the mouse were heeded as well, there would be a second stroke or one
    // without widths.
    QVERIFY(tablet(QEvent::TabletMove, openBoard + QPoint(30, 0), 0.5, pen.get()));
    d->move(openBoard + QPoint(30, 0));
    QVERIFY(tablet(QEvent::TabletRelease, openBoard + QPoint(30, 0), 0, pen.get()));
    d->release(openBoard + QPoint(30, 0));
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QVERIFY(strokes.constFirst()->hasPressure());
}

void tst_TabletInput::escapeEndsThePenStroke()
{
    d->click("ModoLapiz");
    QVERIFY(tablet(QEvent::TabletPress, openBoard, 0.5, pen.get()));
    QVERIFY(tablet(QEvent::TabletMove, openBoard + QPoint(30, 0), 0.5, pen.get()));
    QTest::keyClick(d->board->windowHandle(), Qt::Key_Escape);
    // The rest until the pen lifts is left to the mouse, which has no stroke to add to.
    QVERIFY(!tablet(QEvent::TabletMove, openBoard + QPoint(60, 30), 0.5, pen.get()));
    QVERIFY(!tablet(QEvent::TabletRelease, openBoard + QPoint(60, 30), 0, pen.get()));
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    QCOMPARE(strokes.constFirst()->path().elementCount(), 2);
    QVERIFY(strokes.constFirst()->hasPressure());
}

void tst_TabletInput::tapKeepsADot()
{
    d->click("ModoLapiz");
    stroke({{openBoard, 0.5}}, pen.get());
    const QList<FreeDrawItem *> strokes = d->itemsOf<FreeDrawItem>();
    QCOMPARE(strokes.size(), 1);
    // A path with just its starting point has nothing to outline. The second element, on the same
    // spot, is what gives the tap a shape that can be seen and hit.
    QCOMPARE(strokes.constFirst()->path().elementCount(), 2);
    QVERIFY(!strokes.constFirst()->shape().isEmpty());
    QVERIFY(strokes.constFirst()->shape().contains(d->scenePoint(openBoard)));
}

void tst_TabletInput::mouseStrokeHasNoWidths()
{
    d->click("ModoLapiz");
    d->drag(openBoard, {openBoard + QPoint(20, 0), openBoard + QPoint(40, 10)});
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
    // A stroke without pressure has an empty width list, not a list of equal widths.
    QVERIFY(d->itemsOf<FreeDrawItem>().constFirst()->pointWidths().isEmpty());
}

void tst_TabletInput::otherToolsTakeThePenAsAMouse()
{
    d->click("ModoPostIt");
    // Left to the mouse events the system makes of it, which then place one note.
    QVERIFY(!tablet(QEvent::TabletPress, openBoard, 0.5, pen.get()));
    QVERIFY(!tablet(QEvent::TabletRelease, openBoard, 0, pen.get()));
    QVERIFY(d->itemsOf<StickyNoteItem>().isEmpty());
    d->clickAt(openBoard);
    QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
    // A hover is no stroke either, and a press on a note goes to the note with the pen tool too.
    d->click("ModoLapiz");
    // The note was placed by a click at openBoard, and this point is expected to lie on it.
    QVERIFY(!tablet(QEvent::TabletPress, openBoard + QPoint(20, 20), 0.5, pen.get()));
    QVERIFY(!tablet(QEvent::TabletMove, openBoard + QPoint(10, 10), 0, pen.get()));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
}

void tst_TabletInput::eraserEndErasesWhateverTheTool()
{
    // The scene owns both notes once they are added. The first lies far up and left of the
    // eraser's way; the second is put where the last sample, (120, 70), falls 20 pixels inside its
    // corner.
    auto *kept = new StickyNoteItem;
    kept->setPos(d->scenePoint(openBoard + QPoint(-400, -200)));
    d->scene()->addItem(kept);
    auto *gone = new StickyNoteItem;
    gone->setPos(d->scenePoint(openBoard + QPoint(100, 50)));
    d->scene()->addItem(gone);
    d->click("ModoPostIt");

    stroke({{openBoard, 0.4}, {openBoard + QPoint(60, 30), 0.6}, {openBoard + QPoint(120, 70), 0.6}}, eraser.get());
    // Comparing with the one remaining pointer also shows that the sticky note tool placed no note
    // of its own. The erased note is not touched again, as it may be gone.
    QCOMPARE(d->itemsOf<StickyNoteItem>(), QList<StickyNoteItem *>{kept});
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    QVERIFY(d->board->isModified());
    // The chosen tool stays.
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo PostIt de cuadro de texto"));
}

void tst_TabletInput::widthsSurviveUndo()
{
    auto *stroke = new FreeDrawItem;
    QPainterPath path(QPointF(10, 10));
    path.lineTo(20, 20);
    stroke->setPointWidths({1.5, 2.5});
    stroke->updatePath(path);
    // Takes the record while the stroke belongs to no scene, so the test has to delete the stroke
    // itself. The rebuilt item is a separate object with its own owner.
    const ItemState state = recordOf(stroke, BoardItemKind::Stroke);
    QVERIFY(recordStillHolds(stroke, BoardItemKind::Stroke, state));
    const std::unique_ptr<QGraphicsItem> rebuilt(itemFromState(state));
    QCOMPARE(static_cast<FreeDrawItem *>(rebuilt.get())->pointWidths(), (QList<qreal>{1.5, 2.5}));
    QVERIFY(sameItemState(state, recordOf(rebuilt.get(), BoardItemKind::Stroke)));
    // Only the second width changes, from 2.5 to 3, and the path stays the same. The record must
    // notice, or a change of width alone would pass for no change.
    stroke->setPointWidths({1.5, 3});
    QVERIFY(!recordStillHolds(stroke, BoardItemKind::Stroke, state));
    delete stroke;
}

void tst_TabletInput::penPresenceRejectsTouches()
{
    qint64 now = 1000;
    // The clock is the local variable, read by reference, so moving it on replaces waiting. It is
    // declared first because the presence object must not outlive it.
    PenPresence presence([&now] { return now; });
    QVERIFY(!presence.rejectsTouch());
    presence.penNear();
    // A pen that stays near has no time limit: a whole minute later touches are still turned away.
    now += 60000;
    QVERIFY(presence.rejectsTouch());
    presence.penGone();
    // The wait after the lift ends exactly at afterLiftMs: one millisecond earlier a touch is
    // still rejected, at the full time it is let through.
    now += PenPresence::afterLiftMs - 1;
    QVERIFY(presence.rejectsTouch());
    now += 1;
    QVERIFY(!presence.rejectsTouch());
}

QTEST_MAIN(tst_TabletInput)
#include "tst_tabletinput.moc"
