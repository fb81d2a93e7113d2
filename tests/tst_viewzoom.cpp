/*
 * Tests zooming, scrolling and presenting on a real board window fed with simulated wheel, mouse
 * and key input. The arithmetic tests call plain functions, while the others act through
 * BoardDriver and read the result back from the view's transform, scroll bars and percentage
 * label. Qt runs init and cleanup around each data row, so no zoom or scroll carries over.
 * Gestures are given in viewport pixels, and turning them into scene points depends on the zoom
 * and scroll set beforehand. The define must come before QtTest is included, or it has no effect
 * on how mouse events are sent.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include "board/boardwindow.h"
#include "board/items/arrowlineitem.h"
#include "board/items/freedrawitem.h"
#include "board/items/resizablepixmapitem.h"
#include "board/items/stickynoteitem.h"
#include "board/viewzoom.h"
#include "boardtesting.h"
#include "userinput.h"

#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Clicks at these viewport points lie on open board, clear of the floating panels.
const QPoint openBoard(640, 380);

enum class Tool { Note, Pen, Line, Eraser, PictureHandle };

} // namespace

// Needed for a Tool to be stored in a test data column. The macro specialises a Qt template, so it
// must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Tool)

class tst_ViewZoom : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void zoomArithmetic_data();
    void zoomArithmetic();
    void figureText_data();
    void figureText();
    void wheelZoomsAroundThePointer_data();
    void wheelZoomsAroundThePointer();
    void fineWheelStepsAddUpToANotch();
    void figureClickFits();
    void panByHand_data();
    void panByHand();
    void spaceInNoteTypes();
    void toolsLandUnderThePointer_data();
    void toolsLandUnderThePointer();
    void presentationShowsTheWholeBoard();

private:
    void wheel(QPoint at, int angleDelta, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) const;
    void setZoom(double zoom, QPoint scroll) const;
    QGraphicsView *view() const { return d->view(); }
    // The view is scaled equally both ways and not rotated, so the horizontal factor alone is the
    // zoom.
    double zoom() const { return view()->transform().m11(); }
    QPoint scroll() const
    {
        return {view()->horizontalScrollBar()->value(), view()->verticalScrollBar()->value()};
    }
    QString figure() const { return d->board->findChild<QPushButton *>("ZoomTxt")->text(); }

    std::unique_ptr<BoardDriver> d;
};

// A failed check here makes Qt skip the test body, so the tests can count on a window that is on
// screen.
void tst_ViewZoom::init()
{
    d = std::make_unique<BoardDriver>();
    QVERIFY(d->exposed());
}

void tst_ViewZoom::cleanup()
{
    d.reset();
}

// A wheel turn as the window hands it to the view's viewport.
void tst_ViewZoom::wheel(QPoint at, int angleDelta, Qt::KeyboardModifiers modifiers) const
{
    QWidget *viewport = view()->viewport();
    // The pixel delta stays empty, so only the angle counts; 120 units are one notch of a common
    // wheel.
    QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// The transform goes first because the scroll bars' ranges follow the scaled board, and setValue
// clamps to the range of the moment. Scrolling first could cut the wanted position down to the old
// range.
void tst_ViewZoom::setZoom(double newZoom, QPoint newScroll) const
{
    view()->setTransform(QTransform::fromScale(newZoom, newZoom));
    view()->horizontalScrollBar()->setValue(newScroll.x());
    view()->verticalScrollBar()->setValue(newScroll.y());
}

// The functions under test run while the rows are built; the test body only compares. QCOMPARE
// allows doubles a tiny relative difference, so rounding in the powers does not matter.
void tst_ViewZoom::zoomArithmetic_data()
{
    QTest::addColumn<double>("got");
    QTest::addColumn<double>("expected");

    QTest::newRow("clamped below") << clampedZoom(0.1) << 0.25;
    QTest::newRow("clamped above") << clampedZoom(9.0) << 4.0;
    QTest::newRow("clamped not a number") << clampedZoom(qQNaN()) << 1.0;
    // The smaller ratio wins, so that both sides fit: 1200 / 1920 = 0.625 against 700 / 1080,
    // about 0.648.
    QTest::newRow("fit wide view") << fittingZoom({1200, 700}, {1920, 1080}) << 0.625;
    QTest::newRow("fit tall view") << fittingZoom({1920, 540}, {1920, 1080}) << 0.5;
    QTest::newRow("fit huge view stops at 400 %") << fittingZoom({20000, 20000}, {1920, 1080}) << 4.0;
    // A view without a size must give plain 100 %, not a ratio of 0 clamped up to 25 %.
    QTest::newRow("fit empty view") << fittingZoom({0, 0}, {1920, 1080}) << 1.0;
    QTest::newRow("wheel notch in") << wheelZoom(1.0, 120) << 1.25;
    QTest::newRow("wheel notch out") << wheelZoom(1.0, -120) << 0.8;
    // The factor is 1.25 to the power of angle / 120, so a tenth of a notch gives about 1.0226 and
    // ten of them multiply to exactly one notch.
    QTest::newRow("wheel fine step") << wheelZoom(1.0, 12) << std::pow(1.25, 0.1);
    QTest::newRow("wheel no turn") << wheelZoom(0.7, 0) << 0.7;
    // Ten notches out would give about 0.028, far below the lower limit.
    QTest::newRow("wheel stops at 25 %") << wheelZoom(0.26, -1200) << 0.25;
    QTest::newRow("step in") << steppedZoom(0.8, 1) << 1.0;
    QTest::newRow("step stops at 400 %") << steppedZoom(3.9, 1) << 4.0;
}

void tst_ViewZoom::zoomArithmetic()
{
    QFETCH(double, got);
    QFETCH(double, expected);
    QCOMPARE(got, expected);
}

void tst_ViewZoom::figureText_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("text");
    // The exact half, 62.5, is expected to read 62 and not 63.
    QTest::newRow("fitted") << 0.625 << "62 %";
    QTest::newRow("whole") << 1.0 << "100 %";
    // 0.3 is stored slightly below its decimal value and must still not drop to 29 %.
    QTest::newRow("binary near miss") << 0.3 << "30 %";
    QTest::newRow("largest") << 4.0 << "400 %";
    QTest::newRow("smallest") << 0.25 << "25 %";
}

void tst_ViewZoom::figureText()
{
    QFETCH(double, zoom);
    QFETCH(QString, text);
    QCOMPARE(zoomPercentText(zoom), text);
}

void tst_ViewZoom::wheelZoomsAroundThePointer_data()
{
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<int>("angle");
    QTest::addColumn<double>("expected");

    QTest::newRow("in at the middle") << openBoard << 120 << 1.25;
    // Two notches in one event multiply: 1.25 * 1.25 = 1.5625.
    QTest::newRow("in near a corner") << QPoint(200, 600) << 240 << 1.5625;
    QTest::newRow("out") << QPoint(900, 200) << -120 << 0.8;
}

void tst_ViewZoom::wheelZoomsAroundThePointer()
{
    QFETCH(QPoint, pointer);
    QFETCH(int, angle);
    QFETCH(double, expected);

    setZoom(1.0, {300, 150});
    // The scene point under the pointer before the turn must still be there after it. In the first
    // row it is (940, 530), which 1.25 scales to (1175, 662.5). Keeping it at (640, 380) asks for
    // a scroll of (535, 282.5), and a scroll bar cannot hold the half.
    const QPointF held = d->scenePoint(pointer);
    wheel(pointer, angle);
    QCOMPARE(zoom(), expected);
    QCOMPARE(figure(), zoomPercentText(expected));
    // Within the pixel that the scroll bars' whole steps allow.
    const QPointF drift = view()->transform().map(held) - QPointF(scroll()) - QPointF(pointer);
    QVERIFY2(qAbs(drift.x()) <= 1 && qAbs(drift.y()) <= 1, qPrintable(QDebug::toString(drift)));

    // Without Ctrl the wheel scrolls as before and the zoom stays.
    const QPoint before = scroll();
    wheel(pointer, -120, Qt::NoModifier);
    QCOMPARE(zoom(), expected);
    QVERIFY(scroll().y() > before.y());
}

void tst_ViewZoom::fineWheelStepsAddUpToANotch()
{
    for (int step = 0; step < 10; ++step) {
        // After n steps the zoom should be 1.25 to the power of n / 10: about 1.023 against a
        // bound of 1.03 at first, 1.25 against 1.3 at the end. A whole notch taken at once would
        // break the first bound. The test relies on a new window starting at 100 %.
        wheel(openBoard, 12);
        // Each fine step moves the zoom a little, not in jumps.
        QVERIFY(zoom() < 1.0 + 0.03 * (step + 1));
    }
    QCOMPARE(zoom(), 1.25);
}

void tst_ViewZoom::figureClickFits()
{
    auto *panel = d->board->findChild<QWidget *>("ZoomPanel");
    QVERIFY(panel && panel->isVisible());
    const QRect name = d->board->findChild<QWidget *>("MainPanel")->geometry();
    // QRect::right() is the last column inside the rectangle, so adding 6 leaves a gap of five
    // pixels. Both geometries are relative to a parent, so the panels have to share one.
    QCOMPARE(panel->geometry(), QRect(name.right() + 6, name.y(), 60, name.height()));
    QCOMPARE(figure(), QStringLiteral("100 %"));
    auto *button = d->board->findChild<QPushButton *>("ZoomTxt");
    QCOMPARE(button->toolTip(), QStringLiteral("Ajustar a la ventana (Ctrl+0)"));

    clickThroughWindow(button);
    // This figure depends on the size the window opens with; a view of 1200 by 700 gives it, as in
    // the arithmetic rows.
    QCOMPARE(zoom(), 0.625);
    QCOMPARE(figure(), QStringLiteral("62 %"));
    // Fitted: the whole board in sight and centred.
    const QRect shown = view()->mapFromScene(QRectF(0, 0, 1920, 1080)).boundingRect();
    // The extra pixel on each side absorbs the rounding of scene corners to whole viewport pixels.
    QVERIFY(view()->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown));
    QVERIFY(qAbs(shown.center().y() - view()->viewport()->rect().center().y()) <= 1);
}

void tst_ViewZoom::panByHand_data()
{
    QTest::addColumn<bool>("space");
    QTest::newRow("middle button") << false;
    QTest::newRow("space and left button") << true;
}

void tst_ViewZoom::panByHand()
{
    QFETCH(bool, space);

    // With the pen chosen: a pan must draw nothing.
    d->click("ModoLapiz");
    setZoom(1.0, {300, 200});
    const Qt::MouseButton button = space ? Qt::LeftButton : Qt::MiddleButton;
    QWindow *window = d->board->windowHandle();
    // Space has to be down before the button is pressed and stay down until after its release, so
    // that the whole drag counts as a pan.
    if (space)
        QTest::keyPress(window, Qt::Key_Space);
    d->press(openBoard, button);
    d->move(openBoard + QPoint(-50, 20));
    d->move(openBoard + QPoint(-100, 40));
    d->release(openBoard + QPoint(-100, 40), button);
    if (space)
        QTest::keyRelease(window, Qt::Key_Space);

    // The board follows the hand, so the scroll moves the opposite way: 300 + 100 = 400 and 200 -
    // 40 = 160.
    QCOMPARE(scroll(), QPoint(400, 160));
    QVERIFY(d->itemsOf<FreeDrawItem>().isEmpty());
    // The title names the current mode, so this shows that panning did not leave the pen.
    QCOMPARE(d->board->windowTitle(), QStringLiteral("Orvek Tablora - Modo Lápiz"));
    // Once let go, the pen draws again.
    d->drag(openBoard, {openBoard + QPoint(30, 0)});
    QCOMPARE(d->itemsOf<FreeDrawItem>().size(), 1);
}

void tst_ViewZoom::spaceInNoteTypes()
{
    auto *note = new StickyNoteItem;
    note->setPos(d->scenePoint(openBoard));
    // The scene owns the note from here on, so the test does not delete it.
    d->scene()->addItem(note);
    d->clickAt(d->viewportPoint(note->pos() + QPointF(30, 20)));
    // Selects whatever text the note starts with, so that the typing replaces it and the
    // comparison is exact.
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(view(), QStringLiteral("a b"));
    QCOMPARE(note->getText(), QStringLiteral("a b"));
    // The space went into the text: a drag now moves the note, not the board.
    const QPoint before = scroll();
    d->scene()->setFocusItem(nullptr);
    d->drag(d->viewportPoint(note->sceneBoundingRect().center()), {openBoard + QPoint(200, 100)});
    QCOMPARE(scroll(), before);
}

void tst_ViewZoom::toolsLandUnderThePointer_data()
{
    QTest::addColumn<Tool>("tool");
    QTest::addColumn<double>("zoom");

    const QList<std::pair<const char *, Tool>> tools = {{"note", Tool::Note}, {"pen", Tool::Pen},
                                                         {"line", Tool::Line}, {"eraser", Tool::Eraser},
                                                         {"picture handle", Tool::PictureHandle}};
    // Five tools at three zooms make 15 rows, with names such as "pen at 300 %".
    for (const auto &[name, tool] : tools) {
        for (double zoom : {0.5, 1.0, 3.0})
            QTest::addRow("%s at %d %%", name, int(zoom * 100)) << tool << zoom;
    }
}

void tst_ViewZoom::toolsLandUnderThePointer()
{
    QFETCH(Tool, tool);
    QFETCH(double, zoom);

    // Scrolled off the board's corner, so that the scroll counts too.
    setZoom(zoom, {zoom > 1 ? 1700 : 40, zoom > 1 ? 900 : 20});
    // Both ends are viewport pixels, so the gesture looks the same at each zoom while its scene
    // size changes: 90 by 60 pixels are 180 by 120 units at 0.5 but 30 by 20 at 3.0.
    const QPoint from = openBoard;
    const QPoint to = openBoard + QPoint(90, 60);
    switch (tool) {
    case Tool::Note: {
        d->click("ModoPostIt");
        d->clickAt(from);
        QCOMPARE(d->itemsOf<StickyNoteItem>().size(), 1);
        QCOMPARE(d->viewportPoint(d->itemsOf<StickyNoteItem>().constFirst()->pos()), from);
        break;
    }
    case Tool::Pen: {
        d->click("ModoLapiz");
        d->drag(from, {from + QPoint(30, 10), to});
        const QPainterPath path = d->itemsOf<FreeDrawItem>().constFirst()->path();
        // Path elements are in the item's own coordinates but are converted here as scene points,
        // so this holds only while the stroke's item sits at the scene origin. The line below
        // relies on the same.
        QCOMPARE(d->viewportPoint(path.elementAt(0)), from);
        QCOMPARE(d->viewportPoint(path.elementAt(1)), from + QPoint(30, 10));
        QCOMPARE(d->viewportPoint(path.elementAt(path.elementCount() - 1)), to);
        break;
    }
    case Tool::Line: {
        d->click("ModoLinea");
        d->drag(from, {to});
        const QLineF line = d->itemsOf<ArrowLineItem>().constFirst()->line();
        QCOMPARE(d->viewportPoint(line.p1()), from);
        QCOMPARE(d->viewportPoint(line.p2()), to);
        break;
    }
    case Tool::Eraser: {
        // Two pictures whose corners lie two pixels inside the dragged rectangle and two pixels
        // beyond the eraser's reach of six screen pixels around it.
        QPixmap square(40, 40);
        square.fill(Qt::darkGreen);
        auto *inside = new ResizablePixmapItem(square);
        auto *outside = new ResizablePixmapItem(square);
        // The offsets are taken in pixels before conversion, so the margins stay the same on
        // screen at each zoom. A reach fixed at six scene units would grow to 18 pixels at 3.0 and
        // take the outer picture too.
        inside->setPos(d->scenePoint(to - QPoint(2, 2)));
        outside->setPos(d->scenePoint(to + QPoint(8, 8)));
        d->scene()->addItem(inside);
        d->scene()->addItem(outside);
        d->click("ModoBorrador");
        d->drag(from, {to});
        // Compares only the pointers still in the scene; inside must not be used after the drag
        // has erased it.
        QCOMPARE(d->itemsOf<ResizablePixmapItem>(), QList<ResizablePixmapItem *>{outside});
        break;
    }
    case Tool::PictureHandle: {
        QPixmap square(100, 100);
        square.fill(Qt::darkGreen);
        auto *picture = new ResizablePixmapItem(square);
        // Rounding to whole scene units can shift the picture by up to 1.5 pixels at 3.0. That
        // does no harm, as the handle is measured from where the picture really lies.
        picture->setPos(d->scenePoint(from).toPoint());
        d->scene()->addItem(picture);
        picture->setSelected(true);
        const QPoint handle = d->viewportPoint(picture->mapToScene(
            picture->handleRect(ResizablePixmapItem::BottomRight).center()));
        // Along the diagonal, which the square keeps as it grows.
        const QPoint target = handle + QPoint(30, 30);
        d->drag(handle, {handle + QPoint(15, 15), target});
        // The handle is looked up again because resizing moved it; its centre must have followed
        // the pointer exactly.
        QCOMPARE(d->viewportPoint(picture->mapToScene(picture->handleRect(ResizablePixmapItem::BottomRight).center())),
                 target);
        break;
    }
    }
}

void tst_ViewZoom::presentationShowsTheWholeBoard()
{
    // Five notches give about 3.05, still under the limit of 4, so the view is far from fitted
    // when presenting starts.
    wheel(openBoard, 120 * 5);
    const double before = zoom();
    const QPoint scrolled = scroll();
    QVERIFY(before > 2.9);

    // A combo box signals a change only when the index differs, so it must rest on another entry
    // before this.
    d->board->findChild<QComboBox *>("Presentar")->setCurrentIndex(0);
    // The window system may switch to full screen with a delay, so the state is polled, both here
    // and on leaving.
    QTRY_VERIFY(d->board->isFullScreen());
    const QRect shown = view()->mapFromScene(QRectF(0, 0, 1920, 1080)).boundingRect();
    QVERIFY(view()->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown));
    QVERIFY(!d->board->findChild<QWidget *>("ZoomPanel")->isVisible());
    // Neither the wheel nor the keys take the board out of its fitted view while presenting.
    const QTransform fitted = view()->transform();
    wheel(openBoard, 120);
    QTest::keyClick(d->board->windowHandle(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(view()->transform(), fitted);

    QTest::keyClick(d->board->windowHandle(), Qt::Key_Escape);
    QTRY_VERIFY(!d->board->isFullScreen());
    // Zoom and scroll are read as soon as full screen ends, so both must be restored by then.
    QCOMPARE(zoom(), before);
    QCOMPARE(scroll(), scrolled);
    QCOMPARE(figure(), zoomPercentText(before));
    QVERIFY(d->board->findChild<QWidget *>("ZoomPanel")->isVisible());
}

// The moc include that follows has to stay, because the Q_OBJECT class is declared in this source
// file.
QTEST_MAIN(tst_ViewZoom)
#include "tst_viewzoom.moc"
